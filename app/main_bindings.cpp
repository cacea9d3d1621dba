// The controls bound to register fields: the binding tables with their
// widgets, the generic check, combo and radio handlers and the gain track
// bars with their edits.

#include "main.h"

#include "core/gain.h"
#include "core/numbers.h"
#include "errors.h"

#include <QByteArray>

#include <string_view>

namespace {

// Finds the form's child whose object name equals `name`. If no such child exists, it aborts
// through qFatal, so callers never get a null pointer. Every name in the vexo binding tables must
// therefore match a control that buildLayout made.
template <typename Control>
Control* control(const QObject& form, std::string_view name)
{
    // A string_view need not end in a null character, so the conversion passes its size explicitly
    // instead of relying on data() alone.
    const QString objectName = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    auto* found = form.findChild<Control*>(objectName);
    if (!found)
        qFatal("The form has no control %s", qPrintable(objectName));
    return found;
}

// Restores a flag however the scope ends.
class FlagOff {
public:
    // The constructor clears the flag and the destructor always sets it back to true, whatever it
    // held before. TrackChange only builds one after checking that the flag is true, so true is
    // the value being restored.
    explicit FlagOff(bool& flag) : flag_(flag) { flag_ = false; }
    ~FlagOff() { flag_ = true; }
    FlagOff(const FlagOff&) = delete;
    FlagOff& operator=(const FlagOff&) = delete;

private:
    bool& flag_;
};

} // namespace

// The generic handlers find their row through the sender's tag. Each control's tag, set by the
// layout from its row index, must therefore index the same row in the member tables that
// fillBindingTables fills.
void TForm1::bindBindingEvents()
{
    for (const auto& row : vexo::trackBindings) {
        control<TrackBar>(*this, row.trackBar)->onChange = [this](TrackBar& sender) { TrackChange(&sender); };
        control<Edit>(*this, row.edit)->onKeyUp = [this](Edit& sender, int key, Qt::KeyboardModifiers shift) {
            TrackEditKeyUp(&sender, key, shift);
        };
    }
    for (const auto& row : vexo::checkBindings)
        control<CheckBox>(*this, row.checkBox)->onClick = [this](CheckBox& sender) { CheckBoxChecked(&sender); };
    for (const auto& row : vexo::comboBindings) {
        // The bit length only shows its field.
        if (row.comboBox == "cbBitLen")
            continue;
        // Hooks every other combo in the table to the generic handler, which writes the chosen
        // index into the combo's register field.
        control<ComboBox>(*this, row.comboBox)->onChange = [this](ComboBox& sender) { ComboBoxChange(&sender); };
    }
    for (const auto& row : vexo::radioBindings)
        control<RadioGroup>(*this, row.radioGroup)->onClick = [this](RadioGroup& sender) { RadioGroupClick(&sender); };
}

// Copies each static row together with its control pointers into the member table at the same
// index. A control's tag then reaches both its row and its widget. It needs the controls built
// first, because control() aborts on a missing name.
void TForm1::fillBindingTables()
{
    for (std::size_t i = 0; i < trackBindings.size(); ++i) {
        const auto& row = vexo::trackBindings[i];
        trackBindings[i] = {row, control<TrackBar>(*this, row.trackBar), control<Edit>(*this, row.edit)};
    }
    for (std::size_t i = 0; i < checkBindings.size(); ++i) {
        const auto& row = vexo::checkBindings[i];
        checkBindings[i] = {row, control<CheckBox>(*this, row.checkBox)};
    }
    for (std::size_t i = 0; i < comboBindings.size(); ++i) {
        const auto& row = vexo::comboBindings[i];
        comboBindings[i] = {row, control<ComboBox>(*this, row.comboBox)};
    }
    for (std::size_t i = 0; i < radioBindings.size(); ++i) {
        const auto& row = vexo::radioBindings[i];
        radioBindings[i] = {row, control<RadioGroup>(*this, row.radioGroup)};
    }
}

void TForm1::CheckBoxChecked(CheckBox* Sender)
{
    // Reads the register's current value from the image and replaces only this row's field with
    // the check state. It then writes the whole register back, so other bits in the register keep
    // their values.
    const auto& row = checkBindings[static_cast<std::size_t>(Sender->tag)].binding;
    WriteRegister(row.reg, vexo::checkValue(registerImage.value(row.reg), row, Sender->isChecked()));
}

void TForm1::ComboBoxChange(ComboBox* Sender)
{
    const auto& row = comboBindings[static_cast<std::size_t>(Sender->tag)].binding;
    WriteRegister(row.reg, vexo::comboValue(registerImage.value(row.reg), row, Sender->itemIndex()));
}

void TForm1::RadioGroupClick(RadioGroup* Sender)
{
    const auto& row = radioBindings[static_cast<std::size_t>(Sender->tag)].binding;
    WriteRegister(row.reg, vexo::radioValue(registerImage.value(row.reg), row, Sender->itemIndex()));
}

void TForm1::TrackChange(TrackBar* Sender)
{
    // Off while the handler runs, so that a change it causes is dropped.
    if (!trackEventsEnabled)
        return;
    // The flag is set back to true when the scope ends, including when WriteRegister throws.
    FlagOff off(trackEventsEnabled);
    const TrackRow& row = trackBindings[static_cast<std::size_t>(Sender->tag)];
    const int32_t p = Sender->position();
    // The edit's text is built from the new position by the row's own format, before the register
    // is written.
    row.edit->setText(QString::fromStdString(vexo::trackEditText(row.binding, p)));
    const uint8_t reg = row.binding.reg;
    WriteRegister(reg, vexo::trackValue(registerImage.value(reg), row.binding, p));
}

void TForm1::TrackEditKeyUp(Edit* Sender, int Key, Qt::KeyboardModifiers)
{
    // Non-Enter keys are ignored, and so is Enter while a TrackChange call is running with the
    // flag cleared.
    if (!isEnterKey(Key) || !trackEventsEnabled)
        return;
    const TrackRow& row = trackBindings[static_cast<std::size_t>(Sender->tag)];
    const std::string typed = Sender->text().toStdString();
    const vexo::TrackEntry entry = vexo::typedTrackPosition(row.binding, typed);
    // Each error case throws before the bar is touched, so bad input leaves both the bar and the
    // register as they were.
    switch (entry.error) {
    case vexo::EntryError::none:
        break;
    case vexo::EntryError::notInteger:
        throw ConversionError(vexo::integerConversionError(typed));
    case vexo::EntryError::notFloat:
        throw ConversionError(vexo::floatConversionError(typed));
    case vexo::EntryError::overflow:
        throw OverflowError();
    }
    // The typed value is applied as a bar position.
    row.trackBar->setPosition(entry.position);
    // A decibel edit always shows the step chosen, also when the bar stayed.
    if (row.binding.offset == 0)
        row.edit->setText(QString::fromStdString(vexo::formatDb(vexo::PositionToDb(row.trackBar->position()))));
}
