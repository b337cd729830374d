/*
 * Builds the title, path and date texts of the duplicate screen and filters its progress figure.
 * The title is put together from a files part and a marked part, so that each can also be used
 * alone.
 */
#include "app/duplicates/DuplicateLabels.h"

#include "app/duplicates/Texts.h"

namespace mm::app {

QString cutSearchPath(const QString& path) {
    return path.size() > 25 ? path.left(25) + "..." : path;
}

QString titleFilesPart(const QString& segmentName, size_t copies) {
    return QString::fromUtf8(duplicatetexts::kTitleFiles).arg(segmentName).arg(copies);
}

QString titleMarkedPart(size_t marked) {
    return QString::fromUtf8(duplicatetexts::kTitleMarked).arg(QStringLiteral("<b>%1</b>").arg(marked));
}

QString titleText(const QString& segmentName, size_t copies, size_t marked) {
    // Only the files part is escaped, because a folder name may contain "<" or "&" while the
    // marked part brings its own bold tags.
    return QString::fromUtf8(duplicatetexts::kTitleJoin)
        .arg(titleFilesPart(segmentName, copies).toHtmlEscaped(), titleMarkedPart(marked));
}

QString modificationDateText(const QDateTime& date, const QLocale& locale) {
    const QLocale styles =
        locale.language() == QLocale::C ? QLocale(QLocale::Chinese, QLocale::China) : locale;
    return styles.toString(date, styles.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') +
                                     styles.timeFormat(QLocale::ShortFormat));
}

std::optional<uint64_t> ShownProgress::update(uint64_t progress) {
    // Fed 4, 8, 7, 9, it answers nothing, 8, nothing, 9. An equal value is answered again.
    if (progress < 6 || progress < m_last) return std::nullopt;
    m_last = progress;
    return progress;
}

}  // namespace mm::app
