#pragma once
// Texts and figures of the duplicate screen that follow rules of their own.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

namespace mm::app {

// The search folder as the title shows it: its first 25 characters and "..." when longer.
QString cutSearchPath(const QString& path);

// Title of the result view, as rich text with the marked number in bold: "“name”中有N个文件, 在全部中
// 选择了M个文件." `markedPart` alone is what is rebuilt when only the marked number changes.
QString titleFilesPart(const QString& segmentName, size_t copies);
QString titleMarkedPart(size_t marked);
QString titleText(const QString& segmentName, size_t copies, size_t marked);

// A copy's modification date in the short date style and short time style of `locale` (the system's by
// default). A system without a locale of its own (C, POSIX) has no date style either; the screen's
// language, Chinese, gives it one rather than English month names.
QString modificationDateText(const QDateTime& date, const QLocale& locale = QLocale::system());

// The progress figure shown while searching: hidden below 6 % and never going down.
class ShownProgress {
  public:
    // The value to show now, or nothing when the shown figure stays as it is.
    std::optional<uint64_t> update(uint64_t progress);
    void reset() { m_last = 0; }
    uint64_t last() const { return m_last; }

  private:
    uint64_t m_last = 0;
};

}  // namespace mm::app
