// Scans a folder on the large-file screen with the application's real main queue and measures the
// longest gap between ticks of a 10 ms timer on the GUI thread (a blocked thread shows as a gap).
// Saves pictures of the start view and of the tree view during and after the scan when a folder for
// them is given.
//
//   largefiles_gui_gap TREE [SHOTS_FOLDER]
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeView>
#include <cstdio>

#include "app/largefiles/FileTreeModel.h"
#include "app/largefiles/LagFileViewController.h"
#include "app/shell/QtMainQueue.h"
#include "core/common/Dispatch.h"
#include "platform/linux/HostPlatform.h"

using mm::app::FileTreeModel;

int main(int argc, char** argv) {
    mm::platform::installHostPlatform();
    if (argc < 2) {
        std::fprintf(stderr, "usage: largefiles_gui_gap TREE [SHOTS_FOLDER]\n");
        return 2;
    }
    QApplication app(argc, argv);
    mm::dispatch::installMainQueue(std::make_shared<mm::app::QtMainQueue>(&app));
    mm::app::LagFileViewController module;
    QWidget* view = module.getView();
    view->resize(940, 600);
    view->show();
    const QString shots = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    int ticks = 0;
    bool shotDuring = false;
    auto* screen = module.screen();
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
        ++ticks;
        // Open the largest folder as a user would, and the generated tree's folder of 50,000 files
        // ("wide"), whose level then has to be kept in order on every redraw.
        auto* model = screen->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if ((row == 0 || FileTreeModel::nodeOf(index)->name() == "wide") &&
                !screen->treeView()->isExpanded(index)) {
                screen->treeView()->expand(index);
            }
        }
        if (!shotDuring && clock.elapsed() > 250 && screen->isScan() && !shots.isEmpty()) {
            shotDuring = true;
            screen->reloadTreeList();
            view->grab().save(shots + "/tree-during-scan.png");
        }
        if (!screen->isScan() && clock.elapsed() > 100) {
            ticker.stop();
            longestGap = std::max(longestGap, sinceTick.elapsed());  // this last turn's own work
            if (!shots.isEmpty()) {
                QApplication::processEvents();  // the labels' layout after the last redraw
                view->grab().save(shots + "/tree-after-scan.png");
            }
            int open = 0;
            for (int row = 0; row < model->rowCount(); ++row) {
                if (screen->treeView()->isExpanded(model->index(row, 0)))
                    open += model->rowCount(model->index(row, 0));
            }
            std::printf(
                "scan on screen took %lld ms; %d ticks; longest GUI-thread gap %lld ms; %d rows open\n",
                static_cast<long long>(clock.elapsed()), ticks, static_cast<long long>(longestGap), open);
            app.quit();
        }
    });
    QTimer::singleShot(0, [&] {
        if (!shots.isEmpty()) view->grab().save(shots + "/start-view.png");
        clock.start();
        sinceTick.start();
        ticker.start();
        screen->getRootNodeListWithPath(QString::fromLocal8Bit(argv[1]));
    });
    return app.exec();
}
