#include "plan_map_window.h"

#include "sheet_actions.h"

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

PlanMapWindow::PlanMapWindow(const sheet::SheetJob &job)
    : QWidget(nullptr), m_job(job), m_model(pictures::planMap(job.record, *job.program->variant))
{
    setObjectName(QStringLiteral("mapaDelPla"));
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
    auto *below = new QHBoxLayout;
    below->addWidget(m_inputs);
    layout->addLayout(below);
    m_map->setFocus();
}

void PlanMapWindow::createInputList()
{
    m_inputs = new QListWidget(this);
    m_inputs->setObjectName(QStringLiteral("entrades"));
    m_inputs->setAccessibleName(QStringLiteral("Entrada per a l'escala"));
    m_inputs->setMaximumHeight(120);
    for (const FieldInfo &f : m_job.program->fields) {
        auto *item = new QListWidgetItem(QString::fromUtf8(f.symbol) + QStringLiteral(" · ") + QString::fromUtf8(f.label),
                                         m_inputs);
        item->setData(Qt::UserRole, QString::fromLatin1(f.name));
    }
}

void addPlanMapAction(QWidget *window, QWidget *mainScreen)
{
    const QPointer<QWidget> main(mainScreen);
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
