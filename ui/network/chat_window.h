#pragma once
// The chat window (screen 44), over the game for the whole of a network
// game: the chat log and the line being typed on every machine, and on the
// host the controls of the game (which machine plays which side, the phase
// time limits, hold and resume, the start). It can be minimised to a small
// box that blinks while unread lines wait. The nine-piece frame it is drawn
// with also frames the online set-up screen.

#include <cstdint>

#include "engine/rect.h"

struct ListWidget;

// Row values.
inline constexpr int32_t CHAT_INPUT_ROW = 1;
inline constexpr int32_t CHAT_LINE_FIRST = 2;  // + the chat log's slot
inline constexpr int32_t CHAT_EXPAND = 45;
inline constexpr int32_t CHAT_MINIMISE = 46;
inline constexpr int32_t CHAT_HOLD = 47;
inline constexpr int32_t CHAT_START = 51;
inline constexpr int32_t CHAT_DISCONNECT = 52;
inline constexpr int32_t CHAT_SIDE_FIRST = 60;    // + side
inline constexpr int32_t CHAT_LIMIT_FIRST = 80;   // + side
inline constexpr int32_t CHAT_PLAYER_FIRST = 90;  // + players-table index
inline constexpr int32_t CHAT_INPUT_CHARS = 128;  // the typed line with its terminator

// Screen flags of the two sizes.
inline constexpr uint32_t CHAT_FLAGS_EXPANDED = 385;
inline constexpr uint32_t CHAT_FLAGS_MINIMISED = 1;
inline constexpr int32_t CHAT_MINIMISED_X = 105;
inline constexpr int32_t CHAT_MINIMISED_Y = 50;
inline constexpr int32_t CHAT_MINIMISED_SIZE = 39;

// Textures.
inline constexpr uint32_t CHAT_BACKGROUND = 84000;
inline constexpr uint32_t CHAT_BUTTON_SHEET = 84001;
inline constexpr uint32_t CHAT_MINIMISE_FRAMES = 84010;
inline constexpr uint32_t CHAT_EXPAND_FRAMES = 84015;
inline constexpr uint32_t CHAT_HOLD_FRAMES = 84020;
inline constexpr uint32_t CHAT_RESUME_FRAMES = 84025;
inline constexpr uint32_t CHAT_LONG_BUTTON_FRAMES = 84030;
inline constexpr uint32_t CHAT_FRAME_PIECES = 84050;  // 8 pieces from the top-left corner on
inline constexpr uint32_t CHAT_HEAD = 84100;
inline constexpr uint32_t CHAT_BAR = 84101;
inline constexpr uint32_t CHAT_BLINK_COLOUR = 0xFFFF4040u;

extern uint32_t gChatWindowMinimized;
extern Rect gChatWindowRect;
extern uint32_t gChatScrollToEnd;
extern uint32_t gChatScrollPos;
extern uint32_t gSelectedNetPlayer;
extern int32_t gChatBarTexture;
extern ListWidget gChatList;

// Loads the chat window's pictures whose textures are not loaded yet.
void LoadChatWindowArt();
// The nine-piece frame over the rectangle, every picture tinted with colour.
void DrawChatFrame(const Rect& rect, uint32_t colour);
// A row of the bar picture across the list at (x, y + 1); the height used
// (0 when there is no bar or the list is narrower than it).
int32_t AddChatBarRow(int32_t texture, int32_t x, int32_t y, const Rect& listRect);

void BuildChatWindow(int32_t screen);
void PaintChatWindow(int32_t screen, int32_t arg);
void CloseChatWindow(int32_t screen);

// Row actions.
void OpenChatInput(int32_t value);
void ToggleChatWindowSize(int32_t value);
void ChatHoldRow(int32_t value);
void ChatStartRow(int32_t value);
void ChatDisconnectRow(int32_t value);
void ChatControllerRow(int32_t value);
void EditTurnTimeLimitRow(int32_t value);

// Shows the window expanded (hosting and joining start with it expanded).
void ShowChatWindowExpanded();
// A chat line was added: the window blinks while minimised, and its next
// build scrolls to the newest line.
void NoteChatLineAdded();

void InstallChatWindow();
void ResetChatWindow();
