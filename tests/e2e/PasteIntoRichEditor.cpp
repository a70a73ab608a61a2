// A rich-text consumer for the end-to-end tests: pastes the clipboard into a QTextEdit as a user
// would (it takes text/html when offered) and prints each run of text in one format as
// "COLOUR WEIGHT STYLE TEXT": "#3770e2 bold upright int", "none normal upright  x;". Line
// breaks in the text print as "\n".
#include <QApplication>
#include <QTextBlock>
#include <QTextEdit>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextEdit editor;
    editor.paste();
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
        for (auto run = block.begin(); !run.atEnd(); ++run)
        {
            const QTextCharFormat format = run.fragment().charFormat();
            const QBrush brush = format.foreground();
            const QString line = QString("%1 %2 %3 %4\n")
                                     .arg(brush.style() == Qt::NoBrush ? "none" : brush.color().name(),
                                          format.fontWeight() >= QFont::Bold ? "bold" : "normal",
                                          format.fontItalic() ? "italic" : "upright",
                                          run.fragment().text().replace(QChar::LineSeparator, "\\n"));
            std::fputs(line.toUtf8().constData(), stdout);
        }
    return 0;
}
