#pragma once
// The drop area of the empty shredder screen: the toolkit's drop area, taking every dropped local file
// and folder (not only a folder) and handing all of them on at once. A click asks for the file panel.
#include <string>
#include <vector>

#include "app/toolkit/FolderDropArea.h"

namespace mm::app {

class DragViewDelegate {
  public:
    virtual ~DragViewDelegate() = default;
    virtual void viewDragAction(const std::vector<std::string>& paths) { (void)paths; }
    virtual void selectFileButtonAction() {}
};

// The local paths among dropped addresses, in order, byte for byte (a name that is not UTF-8 included).
std::vector<std::string> droppedPaths(const QList<QUrl>& urls);

class DragView : public FolderDropArea {
    Q_OBJECT
  public:
    explicit DragView(QWidget* parent = nullptr);

    DragViewDelegate* delegate = nullptr;

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

}  // namespace mm::app
