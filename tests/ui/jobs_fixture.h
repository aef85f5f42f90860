#pragma once
// Job tests: both programs' real main screens, answered file dialogs and save questions, and a
// description of a window's fields as a person sees them.
#include "facing/ui/general.h"
#include "grooving/ui/general.h"
#include "job_actions.h"
#include "messagebox.h"
#include "ui_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include <memory>

namespace torn::testing {

inline std::unique_ptr<torn::ui::MainScreen> makeMainScreen(const QString &program)
{
    if (program == QLatin1String("planor"))
        return std::make_unique<torn::facing::General>();
    return std::make_unique<torn::grooving::General>();
}

// Answers every file dialog with the next queued path (or a cancel) and keeps what was asked.
class FileAnswers {
public:
    FileAnswers()
    {
        torn::ui::setFileHandler([this](QWidget *, const torn::ui::FileRequest &r) {
            titles << r.title;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    ~FileAnswers() { torn::ui::setFileHandler({}); }
    FileAnswers(const FileAnswers &) = delete;
    FileAnswers &operator=(const FileAnswers &) = delete;

    QStringList answers;
    QStringList titles;
};

// Answers the question about unsaved changes and keeps its texts.
class SaveQuestions {
public:
    SaveQuestions()
    {
        torn::ui::setSaveQuestionHandler([this](QWidget *, const QString &text) {
            texts << text;
            return answer;
        });
    }
    ~SaveQuestions() { torn::ui::setSaveQuestionHandler({}); }
    SaveQuestions(const SaveQuestions &) = delete;
    SaveQuestions &operator=(const SaveQuestions &) = delete;

    torn::ui::SaveAnswer answer = torn::ui::SaveAnswer::Cancel;
    QStringList texts;
};

// Every field with its text and text colour, and every option with its state, sorted by name.
inline QStringList describe(const QWidget *window)
{
    QStringList out;
    for (const QLineEdit *f : window->findChildren<QLineEdit *>())
        out << QStringLiteral("%1=%2 %3").arg(f->objectName(), f->text(), textColour(f).name());
    for (const QRadioButton *o : window->findChildren<QRadioButton *>())
        out << QStringLiteral("%1=%2").arg(o->objectName(), o->isChecked() ? "on" : "off");
    out.sort();
    return out;
}

// The captions of the visible labels of the result or error screen a CÀLCUL showed.
inline QStringList shownScreen(torn::ui::MainScreen &w)
{
    QStringList out;
    for (torn::Screen s : {torn::Screen::rescil1, torn::Screen::rescil2, torn::Screen::rescil41,
                           torn::Screen::rescil3, torn::Screen::Formres1}) {
        QWidget *window = w.screens().window(s);
        if (!window || !window->isVisible())
            continue;
        out << window->objectName();
        for (const QLabel *l : window->findChildren<QLabel *>())
            if (l->isVisibleTo(window))
                out << QStringLiteral("%1=%2").arg(l->objectName(), l->text());
    }
    out.sort();
    return out;
}

} // namespace torn::testing
