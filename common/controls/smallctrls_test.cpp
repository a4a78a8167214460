#include "common/controls/sliderctrl.h"
#include "common/controls/spinctrl.h"
#include "common/controls/tnedit.h"

#include "platform/ui/ownermsg.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A window that records the owner messages it receives.
class Recorder : public QWidget, public tn::ui::MessageTarget {
public:
    struct Msg {
        unsigned message;
        intptr_t w, l;
    };
    intptr_t OnOwnerMessage(unsigned message, intptr_t w, intptr_t l) override {
        got.push_back({message, w, l});
        return 0;
    }
    std::vector<Msg> got;
};

TEST(TnEdit, EnterTellsTheMainWindowWithTheOwnersNumber) {
    Recorder main;
    tn::ui::SetMainWindow(&main);
    CTnEdit edit;
    edit.notifyMessage = 0x8001;
    edit.show();
    QTest::keyClicks(&edit, "12");
    EXPECT_TRUE(main.got.empty());
    QTest::keyClick(&edit, Qt::Key_Return);
    ASSERT_EQ(main.got.size(), 1u);
    EXPECT_EQ(main.got[0].message, 0x8001u);
    EXPECT_EQ(main.got[0].w, 0);
    tn::ui::SetMainWindow(nullptr);
}

TEST(TnSlider, DraggingReportsThePositionToTheOwner) {
    Recorder owner;
    owner.resize(220, 40);
    auto* slider = new CTnSliderCtrl(&owner);
    slider->setGeometry(0, 0, 200, 30);
    slider->setRange(0, 100);
    slider->notifyMessage = 0x8002;
    owner.show();
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(5, 15));
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 15), slider->mapToGlobal(QPointF(150, 15)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(150, 15));
    ASSERT_GE(owner.got.size(), 2u);
    for (const auto& m : owner.got)
        EXPECT_EQ(m.message, 0x8002u);
    EXPECT_EQ(owner.got.back().w, slider->value());
    EXPECT_GT(slider->value(), 0);

    owner.got.clear();
    slider->notifyMessage = 0; // no message chosen: nothing is sent
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(20, 15));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_TRUE(owner.got.empty());
}

TEST(TnSpin, EachStepIsAnnouncedThenApplied) {
    Recorder main;
    tn::ui::SetMainWindow(&main);
    QLineEdit buddy;
    CTnSpinButtonCtrl spin;
    spin.notifyMessage = 0x8003;
    spin.SetRange(0, 2);
    spin.SetBuddy(&buddy);
    spin.resize(16, 24);
    spin.show();
    QTest::mouseClick(&spin, Qt::LeftButton, {}, QPoint(8, 3)); // upper arrow
    QTest::keyClick(&spin, Qt::Key_Up);
    QTest::keyClick(&spin, Qt::Key_Up); // beyond the range: announced, position stays
    QTest::mouseClick(&spin, Qt::LeftButton, {}, QPoint(8, 20)); // lower arrow
    ASSERT_EQ(main.got.size(), 4u);
    EXPECT_EQ(main.got[0].w, 1);
    EXPECT_EQ(main.got[3].w, -1);
    EXPECT_EQ(spin.GetPos(), 1);
    EXPECT_EQ(buddy.text(), "1");
    tn::ui::SetMainWindow(nullptr);
}

} // namespace
