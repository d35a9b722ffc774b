#pragma once

#include <QCommandLineParser>
#include <QCoreApplication>

// What every development tool does first: its name and version, its
// diagnostics printed escaped (they may quote a received line), and a command
// line that knows --help and --version.
class ToolStart
{
public:
    ToolStart(int &argc, char **argv, const QString &name, const QString &description);

    QCoreApplication &app() { return m_app; }
    // Add the tool's own options, then process().
    QCommandLineParser &parser() { return m_parser; }
    // --help and --version print and end the program here.
    void process() { m_parser.process(m_app); }

private:
    QCoreApplication m_app;
    QCommandLineParser m_parser;
};
