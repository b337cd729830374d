#pragma once
// Qt's own Chinese texts, for what Qt draws itself: the standard dialogs (the folder chooser), the
// buttons of message boxes, the context menus of text fields.
class QApplication;

namespace mm::app {

// Installs Qt's simplified Chinese translation (Debian's Qt translations) on `app`, whatever the
// desktop's language: every text of this system is Chinese. Answers whether it was found.
bool installChineseTranslations(QApplication& app);

}  // namespace mm::app
