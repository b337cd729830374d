/*
 * Loads Qt's own catalogue for Chinese (China) and installs it on the application, which owns the
 * translator as its parent.
 */
#include "app/toolkit/Translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "core/common/Log.h"

namespace mm::app {

bool installChineseTranslations(QApplication& app) {
    auto* translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The parts combine to the file name qtbase_zh_CN; load() also tries shorter forms of it.
    // Installing is attempted only after a successful load.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_", folder) ||
        !QApplication::installTranslator(translator)) {
        logLine("Qt's Chinese translation not found in " + folder.toStdString());
        delete translator;
        return false;
    }
    return true;
}

}  // namespace mm::app
