/*
 * Checks how raw window messages, cursor positions and pad records become the input state of one
 * frame. A message only changes what the window holds; nothing shows in Input until its Update
 * runs, and each Update stands for one frame, so the number of Updates between messages is part of
 * every test. Pads and the cursor are set on the headless platform and read from there. The two
 * free functions at the edges, for pad masks and typed characters, are tested as plain tables
 * without a harness.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Core/KTZFrc.h"
#include "Core/KTZInput.h"
#include "Core/KTZWindow.h"
#include "common/EngineHarness.h"

using namespace KTZ;

namespace {
// Input on its own: the window procedure and Input.Update driven directly.
struct InputFixture : ::testing::Test {
    KTZTest::EngineHarness harness;
    Input* input = GetSystem<Input>();
    Window* window = GetSystem<Window>();

    // The engine is not started here, so the client size is set by hand. The mouse test relies on
    // it: half of 1920 by 1080 puts the centre at 960, 540.
    void SetUp() override {
        window->width = 1920;
        window->height = 1080;
        input->Initialize();
    }
    void Send(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0) {
        window->WindowProc(PlatformMessage{message, wParam, lParam, {}});
    }
};
} // namespace

using InputTest = InputFixture;

TEST_F(InputTest, KeyReadsTwoInItsFirstFrameThenOne) {
    Send(WM_KEYDOWN, 'W');
    input->Update();
    // A key's byte is 2 in the frame it goes down, 1 while it stays down and 0 when it is up.
    // Triggered asks for the 2, whereas pressed holds for the 1 as well.
    EXPECT_EQ(input->keys['W'], 2);
    EXPECT_TRUE(input->KeyTriggered('W'));
    EXPECT_EQ(input->triggeredKeys, std::vector<uint8_t>{'W'});
    EXPECT_EQ(input->pressedKeys, std::vector<uint8_t>{'W'});
    EXPECT_TRUE(input->anyKeyTriggered);

    // No message arrives in between: a held key stays down until its WM_KEYUP, and the second
    // Update alone turns the 2 into a 1.
    input->Update();
    EXPECT_EQ(input->keys['W'], 1);
    EXPECT_TRUE(input->KeyPressed('W'));
    EXPECT_FALSE(input->KeyTriggered('W'));
    EXPECT_TRUE(input->triggeredKeys.empty());
    EXPECT_TRUE(input->anyKeyPressed);
    EXPECT_FALSE(input->anyKeyTriggered);

    Send(WM_KEYUP, 'W');
    input->Update();
    EXPECT_FALSE(input->KeyPressed('W'));
    EXPECT_FALSE(input->anyKeyPressed);
}

TEST_F(InputTest, KeysAreListedInAscendingOrder) {
    Send(WM_KEYDOWN, 'S');
    Send(WM_KEYDOWN, 'A');
    Send(WM_KEYDOWN, 32);
    input->Update();
    // The order follows the key codes 32, 65 and 83, not the order in which the messages came.
    EXPECT_EQ(input->triggeredKeys, (std::vector<uint8_t>{32, 'A', 'S'}));
}

TEST_F(InputTest, AltIsStoredUnderTenNeverEighteen) {
    Send(WM_SYSKEYDOWN, 18);
    input->Update();
    // The message carries code 18 but the state lands in slot 10, so a query for 18 finds nothing.
    EXPECT_EQ(input->keys[18], 0);
    EXPECT_EQ(input->keys[10], 2);
    Send(WM_SYSKEYUP, 18);
    input->Update();
    EXPECT_EQ(input->keys[10], 0);
}

TEST_F(InputTest, MouseButtonsFollowTheKeyEncoding) {
    Send(WM_RBUTTONDOWN);
    input->Update();
    EXPECT_TRUE(input->MouseTriggered(1));
    input->Update();
    EXPECT_TRUE(input->MousePressed(1));
    EXPECT_FALSE(input->MouseTriggered(1));
    Send(WM_RBUTTONUP);
    input->Update();
    EXPECT_FALSE(input->MousePressed(1));
}

TEST_F(InputTest, MouseIsCentredWithYUpAndEdgesCountAsInside) {
    struct Case {
        int x, y;
        bool inside;
        float cx, cy;
    };
    // The position is x - 960 and 540 - y, which turns y upwards: 1921, 10 becomes 961, 530. It is
    // still worked out when the cursor is outside; only the inside flag changes, and 1920 itself
    // counts as inside.
    const Case cases[] = {
        {960, 540, true, 0.0f, 0.0f},      {0, 0, true, -960.0f, 540.0f},    {1920, 1080, true, 960.0f, -540.0f},
        {1921, 10, false, 961.0f, 530.0f}, {-1, 10, false, -961.0f, 530.0f},
    };
    for (const Case& c : cases) {
        harness.platform.SetCursor(c.x, c.y);
        input->Update();
        EXPECT_EQ(input->mouseInside, c.inside) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(input->mousePos.x, c.cx);
        EXPECT_FLOAT_EQ(input->mousePos.y, c.cy);
    }
    // The first Update sets the previous position, so the delta below is 960 - 970 = -10 whatever
    // the last row left behind.
    harness.platform.SetCursor(960, 540);
    input->Update();
    harness.platform.SetCursor(970, 540);
    input->Update();
    EXPECT_FLOAT_EQ(input->mouseDelta.x, -10.0f); // previous minus current
}

TEST_F(InputTest, WheelShowsInExactlyOneFrameAndTheLastMessageWins) {
    Send(WM_MOUSEWHEEL, MakeWheelParam(120));
    input->Update();
    EXPECT_FLOAT_EQ(input->wheel, 1.0f);
    input->Update();
    EXPECT_FLOAT_EQ(input->wheel, 0.0f);

    // Two wheel messages in one frame are not added up: +2 and -1 give -1, where a sum would give
    // +1.
    Send(WM_MOUSEWHEEL, MakeWheelParam(240));
    Send(WM_MOUSEWHEEL, MakeWheelParam(-120));
    input->Update();
    EXPECT_FLOAT_EQ(input->wheel, -1.0f);
}

TEST(PadButtonMask, KnownMasksMapToThemselvesOthersToZero) {
    for (uint32_t id : {0x0001u, 0x0002u, 0x0004u, 0x0008u, 0x0010u, 0x0020u, 0x0040u, 0x0080u, 0x0100u, 0x0200u,
                        0x1000u, 0x2000u, 0x4000u, 0x8000u})
        EXPECT_EQ(PadButtonMask(id), id);
    // These are zero, two single bits missing from the list above, a mix of two known masks, and a
    // bit beyond the lower 16. A combined mask is not accepted as a button.
    for (uint32_t id : {0x0000u, 0x0400u, 0x0800u, 0x0003u, 0x10000u}) EXPECT_EQ(PadButtonMask(id), 0) << id;
}

TEST_F(InputTest, SticksAndTriggersPassTheirDeadZones) {
    struct Case {
        int16_t lx, ly, rx, ry;
        uint8_t lt;
        float leftLength, rightLength, trigger;
    };
    // A stick's length counts from its dead zone, 7849 left and 8689 right, up to 32767: (20308 -
    // 7849) / (32767 - 7849) = 0.5, and 20728 gives 0.5 on the right. The trigger starts at 30, so
    // 142 gives 112 / 225. Values on the dead zone itself read as 0.
    const Case cases[] = {
        {7849, 0, 8689, 0, 29, 0.0f, 0.0f, 0.0f},
        {32767, 0, 32767, 0, 30, 1.0f, 1.0f, 0.0f},
        {32767, 32767, -32768, 0, 255, 1.0f, 1.0f, 1.0f}, // lengths capped before scaling
        {0, 20308, 0, -20728, 142, 0.5f, 0.5f, 112.0f / 225.0f},
    };
    for (const Case& c : cases) {
        XInputGamepad record;
        record.sThumbLX = c.lx;
        record.sThumbLY = c.ly;
        record.sThumbRX = c.rx;
        record.sThumbRY = c.ry;
        record.bLeftTrigger = c.lt;
        harness.platform.SetPad(0, record);
        // Initialising after the record is set lets the pad be connected at the very next Update,
        // without the wait for a scan.
        input->Initialize();
        input->Update();
        const GamePadState& pad = input->pads[0];
        ASSERT_TRUE(pad.connected);
        EXPECT_NEAR(pad.leftStick.Length(), c.leftLength, 1e-4) << c.lx << "," << c.ly;
        EXPECT_NEAR(pad.rightStick.Length(), c.rightLength, 1e-4) << c.rx << "," << c.ry;
        EXPECT_NEAR(pad.leftTrigger, c.trigger, 1e-6) << int(c.lt);
    }
    // Direction survives the scaling, and y points up as the record gives it.
    EXPECT_GT(input->pads[0].leftStick.y, 0.0f);
    EXPECT_LT(input->pads[0].rightStick.y, 0.0f);
}

TEST_F(InputTest, PadUnpluggedIsLostAndFoundAgainAtTheNextScan) {
    XInputGamepad idle, pressed;
    pressed.wButtons = 0x1000;
    harness.platform.SetPad(0, idle);
    input->Initialize();
    // One idle frame with the pad connected comes first, so the press that follows is a real
    // change from up to down.
    input->Update();
    harness.platform.SetPad(0, pressed);
    input->Update();
    EXPECT_TRUE(input->PadButtonTriggered(0, 0x1000));
    input->Update();
    EXPECT_TRUE(input->PadButtonPressed(0, 0x1000));
    EXPECT_FALSE(input->PadButtonTriggered(0, 0x1000));

    harness.platform.UnplugPad(0);
    input->Update();
    EXPECT_FALSE(input->pads[0].connected);
    EXPECT_FALSE(input->PadButtonPressed(0, 0x1000));

    // Plugged back in: disconnected slots are only asked at the two-second scan.
    harness.platform.SetPad(0, pressed);
    // The timer and the frame time are set by hand, which makes the four Updates add up to exactly
    // 2.0 s.
    input->padRescanTimer = 0.0;
    GetSystem<FRC>()->deltaTime = 0.5;
    // Slot 1 stays empty throughout, so its request count tells a full scan from an ordinary
    // Update.
    int requestsBefore = harness.platform.PadStateRequests(1);
    for (int i = 0; i < 3; ++i) {
        input->Update(); // 0.5, 1.0, 1.5 s
        EXPECT_FALSE(input->pads[0].connected);
    }
    EXPECT_EQ(harness.platform.PadStateRequests(1), requestsBefore); // empty slots are not asked
    input->Update();                                                 // 2.0 s: full scan
    EXPECT_TRUE(input->pads[0].connected);
    // Losing the pad cleared its buttons, so one that is held when the pad returns counts as newly
    // pressed.
    EXPECT_TRUE(input->PadButtonTriggered(0, 0x1000));
    EXPECT_NEAR(input->padRescanTimer, 0.0, 1e-9);
    EXPECT_EQ(harness.platform.PadStateRequests(1), requestsBefore + 1);
}

TEST_F(InputTest, QueriesOutOfRangeAnswerNothing) {
    // The values lie just past the ends: keys run from 0 to 255, mouse buttons from 0 to 2 and
    // pads from 0 to 3. Such a query answers false instead of reading outside the arrays.
    EXPECT_FALSE(input->KeyPressed(-1));
    EXPECT_FALSE(input->KeyTriggered(256));
    EXPECT_FALSE(input->MousePressed(3));
    EXPECT_FALSE(input->PadButtonPressed(4, 0x1000));
    EXPECT_FALSE(input->PadButtonTriggered(-1, 0x1000));
}

TEST(GuiCharacterForKey, TypedCharactersFollowTheKeyTable) {
    struct Case {
        uint8_t code;
        bool upper;
        uint32_t expected;
    };
    // A result of 0 means the key types nothing. The upper flag matters for letters alone: 105
    // gives '9' even with it set. Several codes may share one character, as 107 and 187 do for
    // '+'.
    const Case cases[] = {
        {8, false, 0},     {37, false, 0},    {40, false, 0},    {46, false, 0},    {0, false, 0},
        {106, false, '*'}, {107, false, '+'}, {187, false, '+'}, {109, false, '-'}, {189, false, '-'},
        {110, false, '.'}, {190, false, '.'}, {111, false, '/'}, {186, false, ';'}, {188, false, ','},
        {'A', false, 'a'}, {'Z', true, 'Z'},  {96, false, '0'},  {105, true, '9'},  {'5', false, '5'},
        {32, false, ' '},  {13, false, 13},
    };
    for (const Case& c : cases) EXPECT_EQ(GuiCharacterForKey(c.code, c.upper), c.expected) << int(c.code);
}
