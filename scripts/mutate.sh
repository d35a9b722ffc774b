#!/bin/bash
# Plants each fault of tests/mutants.txt, one at a time, into a copy of the
# tree, builds it and runs the suite: a mutant is killed when a test fails
# (or hangs past its timeout), survived when the suite stays green. Prints a
# line per mutant and the score per folder. The work tree is never touched.
#
#   scripts/mutate.sh [--only N,M,...] [--list FILE] [--jobs N] [--timeout S] [--keep]
#
# --only runs the mutants of those numbers (their order in the list, from 1);
# --keep leaves the copy and its logs for a look at what a mutant did.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
list="$root/tests/mutants.txt"
only=""
jobs=$(nproc)
timeout=120
keep=0

while [ $# -gt 0 ]; do
    case "$1" in
    --only) only=",$2,"; shift ;;
    --list) list=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift ;;
    --jobs) jobs="$2"; shift ;;
    --timeout) timeout="$2"; shift ;;
    --keep) keep=1 ;;
    -h | --help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "mutate.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done

[ -r "$list" ] || { echo "mutate.sh: no list $list" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/orvidian-mutate.XXXXXX")
[ "$keep" = 1 ] && echo "copy and logs kept in $work"
trap '[ "$keep" = 1 ] || rm -rf "$work"' EXIT
src="$work/src"
build="$work/build"
mkdir -p "$src"

# The tracked files as they stand in the work tree, edits not yet committed too.
(cd "$root" && git ls-files -z | tar --null -T - -cf -) | tar -xf - -C "$src"

echo "building the unchanged copy..."
if ! { cmake -S "$src" -B "$build" -G Ninja && cmake --build "$build"; } >"$work/base.log" 2>&1; then
    echo "mutate.sh: the unchanged copy does not build; see $work/base.log" >&2
    keep=1
    exit 2
fi
if ! ctest --test-dir "$build" -j "$jobs" --timeout "$timeout" >"$work/base-test.log" 2>&1; then
    echo "mutate.sh: the suite fails on the unchanged copy; see $work/base-test.log" >&2
    keep=1
    exit 2
fi

# Replaces the occurrence of the original text nearest the line given as a
# hint; exit 3 when the text is not in the file (the code has moved on).
apply() {
    ORIG="$2" REPL="$3" HINT="$4" perl -e '
        my ($file) = @ARGV;
        open(my $in, "<", $file) or exit 3;
        my @lines = <$in>;
        close $in;
        my ($orig, $repl, $hint) = ($ENV{ORIG}, $ENV{REPL}, $ENV{HINT});
        my $best = -1;
        for my $i (0 .. $#lines) {
            next if index($lines[$i], $orig) < 0;
            $best = $i if $best < 0 || abs($i + 1 - $hint) < abs($best + 1 - $hint);
        }
        exit 3 if $best < 0;
        my $at = index($lines[$best], $orig);
        substr($lines[$best], $at, length($orig)) = $repl;
        open(my $out, ">", $file) or exit 4;
        print $out @lines;
        close $out;
    ' "$1"
}

declare -A killed survived
folders=()
n=0
printf '%-4s %-10s %-15s %-44s %s\n' "#" "folder" "result" "where" "behaviour"
# The list comes on descriptor 3: the builds and tests get no line of it.
while IFS=$'\t' read -r -u 3 file line orig repl behaviour || [ -n "$file" ]; do
    case "$file" in '' | '#'*) continue ;; esac
    n=$((n + 1))
    if [ -n "$only" ] && [[ "$only" != *",$n,"* ]]; then
        continue
    fi
    folder=${file%%/*}
    if [ -z "${killed[$folder]+x}" ]; then
        killed[$folder]=0
        survived[$folder]=0
        folders+=("$folder")
    fi
    where="$file:$line"
    log="$work/mutant-$n.log"
    if [[ "$behaviour" == equivalent:* ]]; then
        result="equivalent"
    else
        cp "$src/$file" "$work/original"
        apply "$src/$file" "$orig" "$repl" "$line"
        case $? in
        0)
            if ! cmake --build "$build" >"$log" 2>&1; then
                result="does not build"
            elif ctest --test-dir "$build" -j "$jobs" --timeout "$timeout" --stop-on-failure \
                --output-on-failure >>"$log" 2>&1; then
                result="SURVIVED"
                survived[$folder]=$((survived[$folder] + 1))
            else
                result="killed"
                killed[$folder]=$((killed[$folder] + 1))
            fi
            ;;
        3) result="not applicable" ;;
        *) result="not applied" ;;
        esac
        # Copied back with a new time, so that the next build takes it.
        cp "$work/original" "$src/$file"
        touch "$src/$file"
    fi
    printf '%-4s %-10s %-15s %-44s %s\n' "$n" "$folder" "$result" "$where" "$behaviour"
done 3<"$list"

echo
echo "score per folder (killed of the mutants that build and apply, equivalent ones left out):"
total_k=0
total=0
for folder in "${folders[@]}"; do
    k=${killed[$folder]}
    t=$((k + ${survived[$folder]}))
    total_k=$((total_k + k))
    total=$((total + t))
    if [ "$t" -gt 0 ]; then
        printf '  %-10s %3d of %3d  %3d %%\n' "$folder" "$k" "$t" $((100 * k / t))
    else
        printf '  %-10s   -\n' "$folder"
    fi
done
if [ "$total" -gt 0 ]; then
    printf '  %-10s %3d of %3d  %3d %%\n' "all" "$total_k" "$total" $((100 * total_k / total))
fi
