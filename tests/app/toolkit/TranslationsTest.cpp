/*
 * Compares the texts of Qt's folder dialog before and after the Chinese translations are
 * installed.
 */
#include "app/toolkit/Translations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

namespace mm::app {
namespace {

QStringList textsOf(const QWidget& dialog) {
    QStringList texts;
    for (const auto* button : dialog.findChildren<QPushButton*>()) texts << button->text();
    for (const auto* label : dialog.findChildren<QLabel*>()) texts << label->text();
    return texts;
}

// The folder chooser is Qt's own dialog; its buttons and labels come in Chinese.
TEST(Translations, TheFolderChooserSpeaksChinese) {
    QFileDialog before;
    // Only Qt's own dialog has child widgets whose texts can be read.
    before.setOption(QFileDialog::DontUseNativeDialog);
    // English has to be there first, or its absence later would prove nothing.
    EXPECT_TRUE(textsOf(before).contains("&Cancel") || textsOf(before).contains("Cancel"));

    ASSERT_TRUE(installChineseTranslations(*qApp));
    // A second dialog is needed, as the first took its texts before the translations existed.
    QFileDialog chooser;
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setFileMode(QFileDialog::Directory);
    const QStringList texts = textsOf(chooser);
    EXPECT_TRUE(texts.contains("取消")) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.contains("&Cancel") || texts.contains("Cancel")) << texts.join('|').toStdString();
}

}  // namespace
}  // namespace mm::app
