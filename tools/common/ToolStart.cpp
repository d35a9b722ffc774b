/*
 * Sets name, version and the standard options in the constructor, ahead of process(), since --help
 * and --version print what was set here.
 */
#include "tools/common/ToolStart.h"

#include "app/Version.h"
#include "net/PrintableText.h"

ToolStart::ToolStart(int &argc, char **argv, const QString &name, const QString &description)
    : m_app(argc, argv)
{
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setApplicationVersion(programVersion());
    installPrintableMessages();
    m_parser.setApplicationDescription(description);
    m_parser.addHelpOption();
    m_parser.addVersionOption();
}
