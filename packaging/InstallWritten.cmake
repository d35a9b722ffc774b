# Run by cmake --install (and so by CPack) with ORVIDIAN_* set by Install.cmake.
# Writes into a stage directory of the build, then installs from there.

function(orvidian_full out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()
orvidian_full(examples "${ORVIDIAN_EXAMPLES_DIR}")
orvidian_full(doc "${ORVIDIAN_DOC_DIR}")
orvidian_full(man "${ORVIDIAN_MAN_DIR}")
set(stage "${ORVIDIAN_STAGE_DIR}")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}/examples" "${stage}/doc" "${stage}/man")

# The sample configuration and the demo schedule name their files relative to
# the project root, where scripts/run.sh starts the program; installed, they
# name them where they are, so that they work from any working directory.
file(READ "${ORVIDIAN_SOURCE_DIR}/config/orvidian.cfg" text)
string(REPLACE
    "# Relative paths (INCLUDE, key files) are taken from the working directory,\n# so start the program from the project root (scripts/run.sh does).\n"
    "# Installed copy: its paths name the installed sample files.\n" text "${text}")
string(REPLACE "config/measdefs.cfg" "${examples}/measdefs.cfg" text "${text}")
string(REPLACE "config/keys/" "${examples}/keys/" text "${text}")
string(REPLACE "CSV_FILE_LOCATION examples" "CSV_FILE_LOCATION ${examples}" text "${text}")
string(REPLACE "NOTIFY_COMMAND examples/" "NOTIFY_COMMAND ${examples}/" text "${text}")
file(WRITE "${stage}/examples/orvidian.cfg" "${text}")

file(READ "${ORVIDIAN_SOURCE_DIR}/examples/demo.csv" text)
string(REPLACE ",examples/demo.prm," ",${examples}/demo.prm," text "${text}")
file(WRITE "${stage}/examples/demo.csv" "${text}")

file(READ "${ORVIDIAN_SOURCE_DIR}/packaging/examples-README.in" text)
string(REPLACE "@EXAMPLES_DIR@" "${examples}" text "${text}")
string(REPLACE "@DOC_DIR@" "${doc}" text "${text}")
file(WRITE "${stage}/examples/README" "${text}")

# The README without what only a developer of the program needs: building
# from the source tree, regenerating the X-ray data, benchmarks, mutation
# check, fuzzing and the code's layout.
set(developers "Set up and run" "X-ray data" "Benchmarks" "Mutation check" "Fuzzing"
    "Code structure" "Layout")
file(READ "${ORVIDIAN_SOURCE_DIR}/README.md" rest)
string(FIND "${rest}" "\n## " at)
string(SUBSTRING "${rest}" 0 ${at} preamble)
math(EXPR at "${at} + 1")
string(SUBSTRING "${rest}" ${at} -1 rest)
# Before this paragraph: how to build and test from the source tree.
string(FIND "${preamble}" "Orvidian runs " intro)
if(intro GREATER -1)
    string(SUBSTRING "${preamble}" ${intro} -1 preamble)
    set(preamble "# Orvidian\n\n${preamble}")
endif()
set(text "${preamble}\n")
while(NOT rest STREQUAL "")
    string(FIND "${rest}" "\n## " at)
    if(at EQUAL -1)
        set(section "${rest}")
        set(rest "")
    else()
        math(EXPR at "${at} + 1")
        string(SUBSTRING "${rest}" 0 ${at} section)
        string(SUBSTRING "${rest}" ${at} -1 rest)
    endif()
    string(REGEX MATCH "^## ([^\n]*)" heading "${section}")
    list(FIND developers "${CMAKE_MATCH_1}" found)
    if(found EQUAL -1)
        string(APPEND text "${section}")
    endif()
endwhile()
file(WRITE "${stage}/doc/README.md" "${text}")
# The pictures the kept text shows.
string(REGEX MATCHALL "\\(docs/[A-Za-z0-9_.-]+\\.png\\)" pictures "${text}")
set(picture_files "")
foreach(picture IN LISTS pictures)
    string(LENGTH "${picture}" length)
    math(EXPR length "${length} - 2")
    string(SUBSTRING "${picture}" 1 ${length} picture) # within the parentheses
    list(APPEND picture_files "${ORVIDIAN_SOURCE_DIR}/${picture}")
endforeach()
list(REMOVE_DUPLICATES picture_files)

# Debian keeps a package's changelog and manual pages compressed, without a
# timestamp, so that the same sources make the same files.
function(orvidian_gzip file)
    execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE gzipped)
    if(NOT gzipped EQUAL 0)
        message(FATAL_ERROR "gzip could not compress ${file}")
    endif()
endfunction()
file(READ "${ORVIDIAN_SOURCE_DIR}/packaging/changelog.in" text)
string(REPLACE "@PROJECT_VERSION@" "${ORVIDIAN_VERSION}" text "${text}")
file(WRITE "${stage}/doc/changelog" "${text}")
orvidian_gzip("${stage}/doc/changelog")
set(manual_pages "")
foreach(program orvidian varlo-server beamline-sim)
    file(COPY "${ORVIDIAN_SOURCE_DIR}/packaging/man/${program}.1" DESTINATION "${stage}/man")
    orvidian_gzip("${stage}/man/${program}.1")
    list(APPEND manual_pages "${stage}/man/${program}.1.gz")
endforeach()

file(INSTALL "${stage}/examples/orvidian.cfg" "${stage}/examples/demo.csv"
    "${stage}/examples/README" DESTINATION "${examples}")
file(INSTALL "${stage}/doc/README.md" "${stage}/doc/changelog.gz" DESTINATION "${doc}")
file(INSTALL ${manual_pages} DESTINATION "${man}")
if(picture_files)
    file(INSTALL ${picture_files} DESTINATION "${doc}/docs")
endif()
