#pragma once
// The tri-state check box of every list screen, drawn with the named pictures
// "checkbox-checked" (all), "checkbox-unsel" (none), "checkbox-halfchecked" (some) and
// "checkbox-unsel-disable" (nothing to select). Screens decide a click by imageName().
//
//   auto* header = new mm::app::CheckBoxCell(parent);
//   header->setCheckState(mm::app::checkStateFor(selectedCount, rowCount));
//   connect(header, &QAbstractButton::clicked, this, [=] {
//       const bool selectAll = header->imageName() != mm::app::kCheckBoxChecked;  // none/some -> all
//       ...
//   });
//
// The box never changes its own picture on a click: the screen sets the new state after applying it.
#include <QAbstractButton>

namespace mm::app {

enum class CheckState { None, Some, All, Disabled };

inline constexpr const char* kCheckBoxChecked = "checkbox-checked";
inline constexpr const char* kCheckBoxUnselected = "checkbox-unsel";
inline constexpr const char* kCheckBoxHalfChecked = "checkbox-halfchecked";
inline constexpr const char* kCheckBoxDisabled = "checkbox-unsel-disable";

// All when every row is selected, None when none, Some in between, Disabled when there are no rows.
CheckState checkStateFor(long long selectedCount, long long totalCount);
const char* checkBoxImageName(CheckState state);
// What a click on a box showing `state` asks for: all becomes none, none and some become all.
CheckState checkStateAfterClick(CheckState state);

class CheckBoxCell : public QAbstractButton {
    Q_OBJECT
  public:
    explicit CheckBoxCell(QWidget* parent = nullptr);

    void setCheckState(CheckState state);
    CheckState checkState() const { return state_; }
    QString imageName() const { return QString::fromLatin1(checkBoxImageName(state_)); }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    CheckState state_ = CheckState::None;
};

}  // namespace mm::app
