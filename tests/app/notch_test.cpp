// The notch filter calculator and the Update buttons: the coefficients shown
// for the three frequency texts, the errors that leave the edits alone, and
// the five writes of an Update through the link library to the board.

#include "board_window.h"
#include "qt_print.h"
#include "user_input.h"

namespace {

using Kind = RecordingDialogs::Kind;
using Shown = RecordingDialogs::Shown;

using NotchUpdate = BoardWindow;

// Fills the centre, bandwidth and sampling frequency edits in that argument order; the texts go in
// unchanged, so each case controls exactly what the calculator parses.
void setFrequencies(TForm1& f, const char* fc, const char* fb, const char* fs)
{
    f.edF0->setText(QString::fromLatin1(fc));
    f.edFb->setText(QString::fromLatin1(fb));
    f.edFs->setText(QString::fromLatin1(fs));
}

// Lists both filters' coefficient edits, filter 1 first, so one comparison checks both that the
// clicked filter changed and that the other one did not.
QStringList coefficientTexts(const TForm1& f)
{
    return {f.NF1A1->text(), f.NF1A2->text(), f.NF2A1->text(), f.NF2A2->text()};
}

} // namespace

TEST(NotchCalculator, ResultsForEachFilter)
{
    ScopedRecordingDialogs dialogs;
    TForm1 f;
    // Each row gives the three frequency texts and the a1, a2 texts expected. A zero bandwidth
    // gives a2 0x4000, a centre at a quarter of 44.1 (11.025) gives a1 0x0000, and negative texts
    // are accepted.
    const struct {
        const char *fc, *fb, *fs;
        const char *a1, *a2;
    } cases[] = {
        {"0.4", "0.1", "44.1", "0x811D", "0x3F18"},
        {"0.4", "0", "44.1", "0x8036", "0x4000"},
        {"0", "0", "44.1", "0x8000", "0x4000"},
        {"0", "0.1", "44.1", "0x80E8", "0x3F18"},
        {"11.025", "0.1", "44.1", "0x0000", "0x3F18"},
        {"1", "0.2", "48", "0x82BD", "0x3E58"},
        {"-0.4", "-0.1", "44.1", "0x7F4B", "0x40EB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fc) + " " + c.fb + " " + c.fs);
        setFrequencies(f, c.fc, c.fb, c.fs);
        // Filter 2's edits hold markers so a change made by the filter 1 button would show.
        f.NF2A1->setText(QStringLiteral("0x1111"));
        f.NF2A2->setText(QStringLiteral("0x2222"));
        userClick(*f.btnCalc1);
        EXPECT_EQ(coefficientTexts(f),
                  (QStringList{QLatin1String(c.a1), QLatin1String(c.a2), QStringLiteral("0x1111"),
                               QStringLiteral("0x2222")}));
        // The same check the other way round: filter 1 keeps its markers while the filter 2 button
        // writes the same pair into NF2A1 and NF2A2.
        f.NF1A1->setText(QStringLiteral("0x3333"));
        f.NF1A2->setText(QStringLiteral("0x4444"));
        userClick(*f.btnCalc2);
        EXPECT_EQ(coefficientTexts(f),
                  (QStringList{QStringLiteral("0x3333"), QStringLiteral("0x4444"), QLatin1String(c.a1),
                               QLatin1String(c.a2)}));
    }
    // No row, valid or not, raises a dialog.
    EXPECT_TRUE(dialogs.shown.empty());
}

// Converted in the order fc, fs, fb; an error reaches the exception box and
// both coefficient edits keep their text.
TEST(NotchCalculator, ErrorsLeaveTheCoefficientsAlone)
{
    TForm1 f;
    // The row with fb "abc" and fs "0" reports division by zero, and the row with fb "z" reports
    // '44,1', so the sampling text is converted and used before the bandwidth text is read. A
    // decimal comma and a 0x prefix are both rejected.
    const struct {
        const char *fc, *fb, *fs;
        const char* shown;
    } cases[] = {
        {"0.4", "0.1", "0", "Floating point division by zero."},
        {"0", "0.1", "0", "Invalid floating point operation."},
        {"0.4", "abc", "0", "Floating point division by zero."},
        {"1e4932", "0.1", "44.1", "Floating point overflow."},
        {"x", "z", "y", "'x' is not a valid floating point value."},
        {"0.4", "z", "44,1", "'44,1' is not a valid floating point value."},
        {"0.4", "0x10", "44.1", "'0x10' is not a valid floating point value."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fc) + " " + c.fb + " " + c.fs);
        // A new recorder for each row, so each row expects exactly its own one dialog.
        ScopedRecordingDialogs dialogs;
        setFrequencies(f, c.fc, c.fb, c.fs);
        f.NF1A1->setText(QStringLiteral("0x1234"));
        // A text that is no number at all stays as it is, so the failed calculation writes neither
        // edit.
        f.NF1A2->setText(QStringLiteral("typed"));
        userClick(*f.btnCalc1);
        EXPECT_EQ(dialogs.shown,
                  (std::vector<Shown>{{Kind::Exception, QString::fromLatin1(c.shown), applicationTitle()}}));
        EXPECT_EQ(f.NF1A1->text(), QStringLiteral("0x1234"));
        EXPECT_EQ(f.NF1A2->text(), QStringLiteral("typed"));
        // The failing frequency text is not rewritten either.
        EXPECT_EQ(f.edFs->text(), QString::fromLatin1(c.fs));
    }
}

// The update sends each coefficient low byte first: a1 0x811D goes as 0x1D to 0x61 and 0x81 to
// 0x62, a2 0x3F18 as 0x18 and 0x3F to 0x63 and 0x64, then 0x60 takes the image 0x41 with filter
// 1's bit 0x10 set, giving 0x51.
TEST_F(NotchUpdate, WritesTheFourCoefficientBytesThenTheUpdateBit)
{
    TForm1& f = startOnline();
    f.NF1A1->setText(QStringLiteral("0x811D"));
    f.NF1A2->setText(QStringLiteral("0x3F18"));
    f.NF2A1->setText(QStringLiteral("-1"));
    f.NF2A2->setText(QStringLiteral("70000"));
    // The register 0x60 image holds other bits, so the update write shows that they are kept
    // beside the update bit.
    f.registerImage.store(0x60, 0x41);
    // Clears the log so that the wire holds only the update's five writes.
    board.clearLog();

    userClick(*f.bNFilter1);
    EXPECT_EQ(wire(), (std::vector<std::string>{codecWrite(0x61, 0x1D), codecWrite(0x62, 0x81), codecWrite(0x63, 0x18),
                                                codecWrite(0x64, 0x3F), codecWrite(0x60, 0x51)}));
    EXPECT_EQ(history(), (QStringList{"0x61, 0x1D", "0x62, 0x81", "0x63, 0x18", "0x64, 0x3F", "0x60, 0x51"}));
    EXPECT_EQ(f.registerImage.value(0x60), 0x41) << "the image never keeps the update bits";
    // Unlike 0x60, the coefficient registers' images keep the written bytes.
    EXPECT_EQ(f.registerImage.value(0x62), 0x81);

    // The other filter's bit goes as 0.
    board.clearLog();
    // "-1" goes as 0xFF 0xFF, and 70000 (0x11170) goes as 0x70 and 0x11, so only its low 16 bits
    // are sent; 0x60 gets 0x41 with filter 2's bit 0x20, giving 0x61.
    userClick(*f.bNFilter2);
    EXPECT_EQ(wire(), (std::vector<std::string>{codecWrite(0x65, 0xFF), codecWrite(0x66, 0xFF), codecWrite(0x67, 0x70),
                                                codecWrite(0x68, 0x11), codecWrite(0x60, 0x61)}));
    EXPECT_EQ(board.codec(0x60), 0x61);
    EXPECT_TRUE(dialogs.shown.empty());
}

// a2 is converted only after a1 has been written.
TEST_F(NotchUpdate, TextThatDoesNotConvertStopsTheWrites)
{
    TForm1& f = startOnline();
    // "0x1G" fails on a1, so nothing at all is written.
    f.NF1A1->setText(QStringLiteral("0x1G"));
    f.NF1A2->setText(QStringLiteral("0x3F18"));
    userClick(*f.bNFilter1);
    EXPECT_TRUE(wire().empty());

    // A "$" prefix is read as hex, so a1 is written; "1.5" then fails on a2, and neither a2 nor
    // the update bit is sent. Both failures add an exception dialog, in order.
    f.NF1A1->setText(QStringLiteral("$811D"));
    f.NF1A2->setText(QStringLiteral("1.5"));
    userClick(*f.bNFilter1);
    EXPECT_EQ(wire(), (std::vector<std::string>{codecWrite(0x61, 0x1D), codecWrite(0x62, 0x81)}));
    EXPECT_EQ(dialogs.shown,
              (std::vector<Shown>{{Kind::Exception, QStringLiteral("'0x1G' is not a valid integer value."),
                                   applicationTitle()},
                                  {Kind::Exception, QStringLiteral("'1.5' is not a valid integer value."),
                                   applicationTitle()}}));
}
