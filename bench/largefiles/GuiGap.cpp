// Scans a folder on the large-file screen with the application's real main queue and measures the
// longest gap between ticks of a 10 ms timer on the GUI thread (a blocked thread shows as a gap).
// Saves pictures of the tree view during and after the scan when a folder for them is given.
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

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: largefiles_gui_gap TREE [SHOTS_FOLDER]\n");
        return 2;
    }
    QApplication app(argc, argv);
    mm::dispatch::installMainQueue(std::make_shared<mm::app::QtMainQueue>(&app));
    mm::app::largefiles::LagFileViewController module;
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
        // Open the largest folders as a user would, and take the picture a second into the scan.
        auto* model = screen->model();
        if (model->rowCount() > 0 && !screen->treeView()->isExpanded(model->index(0, 0))) {
            screen->treeView()->expand(model->index(0, 0));
        }
        if (!shotDuring && clock.elapsed() > 250 && screen->isScan() && !shots.isEmpty()) {
            shotDuring = true;
            screen->reloadTreeList();
            view->grab().save(shots + "/tree-during-scan.png");
        }
        if (!screen->isScan() && clock.elapsed() > 100) {
            ticker.stop();
            if (!shots.isEmpty()) view->grab().save(shots + "/tree-after-scan.png");
            std::printf("scan on screen took %lld ms; %d ticks; longest GUI-thread gap %lld ms\n",
                        static_cast<long long>(clock.elapsed()), ticks, static_cast<long long>(longestGap));
            app.quit();
        }
    });
    QTimer::singleShot(0, [&] {
        clock.start();
        sinceTick.start();
        ticker.start();
        screen->getRootNodeListWithPath(QString::fromLocal8Bit(argv[1]));
    });
    return app.exec();
}
