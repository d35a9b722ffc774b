#include <QProcess>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

// A helper program must not outlive a test run that crashed or was killed.
void endWithTest(QProcess &process)
{
#ifdef Q_OS_LINUX
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#else
    Q_UNUSED(process)
#endif
}

// The same, for a program that may hold at most maxFiles descriptors (on
// Linux only).
void endWithTest(QProcess &process, int maxFiles)
{
#ifdef Q_OS_LINUX
    process.setChildProcessModifier([maxFiles] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const rlimit limit = {rlim_t(maxFiles), rlim_t(maxFiles)};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
#else
    Q_UNUSED(maxFiles)
    endWithTest(process);
#endif
}
