/*
 * Opens a window with the map of one job above and, below it, a list of inputs beside the
 * staircase of the selected one. The map's model is computed once, in the constructor, from the
 * window's own copy of the job; a staircase is computed again at each change of row. The action
 * added to a screen fetches the job when triggered and creates a new window each time.
 */
#include "plan_map_window.h"

#include "sheet_actions.h"
#include "staircase.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

namespace torn::ui {

QString planMapTitle(const sheet::SheetJob &job)
{
    QString title = QStringLiteral("Mapa del pla");
    if (!job.jobName.isEmpty())
        title += QStringLiteral(" · ") + job.jobName;
    return title;
}

// Both job.program and its variant are dereferenced in the initialiser list, so they must not be
// null; addPlanMapAction checks the program before it gets here.
PlanMapWindow::PlanMapWindow(const sheet::SheetJob &job)
    : QWidget(nullptr), m_job(job), m_model(pictures::planMap(job.record, *job.program->variant))
{
    setObjectName(QStringLiteral("mapaDelPla"));
    // The window has no parent to delete it, so closing it must.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(planMapTitle(job));
    m_map = new PictureView(this, planMapTitle(job), pictures::kMapSize);
    m_map->setObjectName(QStringLiteral("mapa"));
    // The painting holds its own copy of the model: a picture copied or saved after the window is gone
    // still has it.
    m_map->setPainting([model = m_model](QPainter &p, const QRectF &area) { pictures::paintMap(p, area, model); });
    m_map->setMinimumSize(640, 440);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_map, 1);
    createInputList();
    m_staircase = new PictureView(this, QStringLiteral("Escala"), pictures::kStaircaseSize);
    m_staircase->setObjectName(QStringLiteral("escala"));
    m_staircase->setMinimumSize(480, 200);
    auto *below = new QHBoxLayout;
    below->addWidget(m_inputs);
    below->addWidget(m_staircase, 1);
    layout->addLayout(below);
    // Connected once the list is filled and m_staircase exists, because showStaircase uses both.
    connect(m_inputs, &QListWidget::currentRowChanged, this, &PlanMapWindow::showStaircase);
    m_map->setFocus();
}

void PlanMapWindow::createInputList()
{
    m_inputs = new QListWidget(this);
    m_inputs->setObjectName(QStringLiteral("entrades"));
    m_inputs->setAccessibleName(QStringLiteral("Entrada per a l'escala"));
    m_inputs->setMinimumWidth(320);
    m_inputs->setMaximumWidth(360);
    // Only the inputs the what-if moves have a staircase.
    for (const std::string &field : whatif::staircaseFields(*m_job.program)) {
        // A name without a field record gets the fixed caption. The item keeps the name itself as
        // user data, which showStaircase reads back.
        const FieldInfo *f = m_job.program->field(field);
        const QString text = f ? QString::fromUtf8(f->symbol) + QStringLiteral(" · ") + QString::fromUtf8(f->label)
                               : QStringLiteral("embridament · Embridament");
        auto *item = new QListWidgetItem(text, m_inputs);
        item->setData(Qt::UserRole, QString::fromStdString(field));
    }
}

void PlanMapWindow::showStaircase()
{
    const QListWidgetItem *item = m_inputs->currentItem();
    if (!item) {
        // An empty painting makes the view white again.
        m_staircase->setPainting({});
        return;
    }
    // The lambda shares ownership of the result, so its copies need no second computation and stay
    // valid after another row is chosen.
    auto stairs = std::make_shared<whatif::Staircase>(
        whatif::staircase(*m_job.program, m_job.texts, m_job.record, item->data(Qt::UserRole).toString().toStdString()));
    const QString title = QStringLiteral("Passades segons %1").arg(QString::fromStdString(stairs->name));
    m_staircase->setTitle(title);
    m_staircase->setPainting([stairs, title](QPainter &p, const QRectF &area) { pictures::paintStaircase(p, area, *stairs, title); });
}

void addPlanMapAction(QWidget *window, QWidget *mainScreen)
{
    // Becomes null if the main screen is destroyed first, so the lambda never holds a dangling
    // pointer.
    const QPointer<QWidget> main(mainScreen);
    // The action belongs to this holder and not to the window, so a search of the window's
    // children does not find it. The window's destruction deletes the holder and the action with
    // it.
    auto *holder = new QObject;
    QObject::connect(window, &QObject::destroyed, [holder] { delete holder; });
    auto *action = new QAction(QStringLiteral("Mapa del pla…"), holder);
    action->setObjectName(QStringLiteral("mapaDelPla"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    QObject::connect(action, &QAction::triggered, window, [window, main] {
        const auto job = keptSheet(main, window->objectName());
        if (!job || !job->program)
            return;
        auto *w = new PlanMapWindow(*job);
        w->move(window->pos() + QPoint(60, 60));
        w->show();
        w->activateWindow();
    });
    window->addAction(action);
    window->setContextMenuPolicy(Qt::ActionsContextMenu);
}

} // namespace torn::ui
