/*
 * Shows messages, the save question and the file dialogs, each through a replaceable handler. All
 * three follow one path: if a handler is set it answers and no window opens, otherwise a modal Qt
 * dialog runs and its outcome is returned. The handlers are shared by the whole process, so one
 * that is set stays in force until it is replaced by another or by an empty function.
 */
#include "messagebox.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace torn::ui {

namespace {
MessageHandler &handler()
{
    // Created at first use, so a handler can be set at any point of start-up.
    static MessageHandler h;
    return h;
}

SaveQuestionHandler &questionHandler()
{
    static SaveQuestionHandler h;
    return h;
}

FileHandler &fileHandler()
{
    static FileHandler h;
    return h;
}
} // namespace

QString dataEntryTitle() { return QStringLiteral("INTRODUCCIÓ DE DADES"); }

void setMessageHandler(MessageHandler h) { handler() = std::move(h); }

void showMessage(QWidget *parent, const QString &text) { showMessage(parent, dataEntryTitle(), text); }

void showMessage(QWidget *parent, const QString &title, const QString &text)
{
    // The title is not passed on, so a handler cannot tell the two overloads apart.
    if (handler()) {
        handler()(parent, text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.exec();
}

void setSaveQuestionHandler(SaveQuestionHandler h) { questionHandler() = std::move(h); }

SaveAnswer askToSave(QWidget *parent, const QString &title, const QString &text)
{
    if (questionHandler())
        return questionHandler()(parent, text);
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QPushButton *save = box.addButton(QStringLiteral("Desa"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("No desis"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Anul·la"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Escape and the window's close button count as a click on this one.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveAnswer::Save;
    if (box.clickedButton() == discard)
        return SaveAnswer::Discard;
    // Anything but the two explicit choices ends here, so dismissing the box never discards
    // changes.
    return SaveAnswer::Cancel;
}

void setFileHandler(FileHandler h) { fileHandler() = std::move(h); }

QString chooseFile(QWidget *parent, const FileRequest &request)
{
    if (fileHandler())
        return fileHandler()(parent, request);
    QFileDialog dialog(parent, request.title, request.suggested, request.filter);
    dialog.setAcceptMode(request.choice == FileChoice::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Opening needs a file that exists, while saving must also accept a new name.
    dialog.setFileMode(request.choice == FileChoice::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// The box names no field: the person sees where the cursor is.
void MessageBoxPort::showMessage(const std::string &text, std::string_view /*field*/)
{
    // The qualified name is needed: inside the class, plain showMessage would find the member
    // itself.
    torn::ui::showMessage(m_parent, QString::fromStdString(text));
}

} // namespace torn::ui
