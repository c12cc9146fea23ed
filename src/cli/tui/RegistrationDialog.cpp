/*
 * Runs the registration form as a small state machine. OnKey edits the text answers and tick boxes
 * and moves the focus until Enter or Escape changes the state from Open to Submitted or
 * Disconnected. After that, keys are ignored. Draw renders the current answers and focus and puts
 * the cursor in the focused text field. Form reads the answers out into a cRegistrationForm
 * record.
 */
#include "cli/tui/RegistrationDialog.h"

#include <algorithm>

namespace {

struct cFieldInfo {
    const char* label;
    size_t limit;  // characters of a text field
};

// Indexed by the Field enum, so the order must match it; a limit of 0 marks a box or a button.
constexpr cFieldInfo kFields[cRegistrationDialog::kFieldCount] = {
    {"E-Mail:", 63}, {"Real Name:", 31}, {"City:", 31}, {"State/Country:", 23}, {"Age:", 3},
    {"Male", 0},     {"Home", 0},        {"Work", 0},   {"School", 0},          {"Submit", 0},
    {"Disconnect", 0},
};

constexpr int kBoxWidth = 64;
// Columns from the start of a label to its field; the longest label is 14 characters.
constexpr int kLabelWidth = 16;
constexpr uint32_t kWhite = 0x00FFFFFF, kGrey = 0x00C0C0C0, kRed = 0x004040FF;

}  // namespace

void cRegistrationDialog::OnKey(const cKey& key) {
    if (state_ != State::Open) return;
    // Adding kFieldCount keeps the modulo positive, so focus wraps both ways: Up from E-Mail (0)
    // gives (0 - 1 + 11) % 11 = 10, Disconnect.
    auto move = [&](int by) { focus_ = Field((int(focus_) + by + kFieldCount) % kFieldCount); };
    switch (key.code) {
        case cKey::kTab: case cKey::kDown: move(1); return;
        case cKey::kBackTab: case cKey::kUp: move(-1); return;
        case cKey::kEscape: state_ = State::Disconnected; return;
        case cKey::kEnter:
            // Enter anywhere else (a text field, a box or Submit) tries to submit.
            if (focus_ == kDisconnect) state_ = State::Disconnected;
            else Submit();
            return;
        case cKey::kBackspace:
            if (IsText(focus_) && !text_[focus_].Empty()) text_[focus_].Resize(text_[focus_].Length() - 1);
            return;
        case cKey::kCtrl:
            if (key.c == 'u' && IsText(focus_)) text_[focus_].Clear();
            return;
        case cKey::kChar:
            // Space ticks a box; in a text field it is typed like any other character, and on the
            // buttons it is ignored.
            if (IsBox(focus_) && key.c == ' ') {
                ticked_[focus_] = !ticked_[focus_];
            } else if (IsText(focus_) && text_[focus_].Length() < kFields[focus_].limit) {
                // Age takes digits only, at most three of them.
                if (focus_ == kAge && (key.c < '0' || key.c > '9')) return;
                text_[focus_].Append(key.c);
            }
            return;
        default: return;
    }
}

void cRegistrationDialog::Submit() {
    // Only the e-mail is required; on refusal the state stays Open and the focus returns to it.
    if (text_[kEmail].Empty()) {
        message_ = "EMail Address is Required";
        focus_ = kEmail;
        return;
    }
    state_ = State::Submitted;
}

cRegistrationForm cRegistrationDialog::Form() const {
    cRegistrationForm form;
    form.email = text_[kEmail];
    form.realName = text_[kRealName];
    form.city = text_[kCity];
    form.state = text_[kState];
    form.age = uint8_t(text_[kAge].ToUInt());
    // An unticked Male box reports 'F'.
    form.sex = ticked_[kMale] ? 'M' : 'F';
    form.fromHome = ticked_[kHome];
    form.fromWork = ticked_[kWork];
    form.fromSchool = ticked_[kSchool];
    return form;
}

void cRegistrationDialog::Draw(cScreen& screen) const {
    const int width = std::min(kBoxWidth, screen.Cols());
    const int height = 14;
    // Centred on the screen; on a screen shorter than 14 rows or narrower than the box, the box
    // starts at row or column 0.
    const int top = std::max(0, (screen.Rows() - height) / 2);
    const int left = std::max(0, (screen.Cols() - width) / 2);
    const cStyle box{kWhite, 0x00502000, 0};
    auto focused = [&](Field f, cStyle s) {
        if (f == focus_) s.attrs |= cStyle::kReverse;
        return s;
    };
    for (int r = 0; r < height; ++r) screen.Fill(top + r, left, width, box);
    screen.Put(top, left + 1, " User Information ", cStyle{kWhite, box.bg, cStyle::kBold});
    screen.Put(top + 1, left + 2, "The zone asks you to register.", cStyle{kGrey, box.bg, 0});
    int row = top + 3;
    for (int f = kEmail; f <= kAge; ++f, ++row) {
        screen.Put(row, left + 2, kFields[f].label, box);
        // One cell more than the limit leaves room for the cursor after a full answer; in a
        // 64-column box the e-mail field is capped at 64 - 16 - 3 = 45.
        const int fieldWidth = std::max(0, std::min(int(kFields[f].limit) + 1, width - kLabelWidth - 3));
        cStyle field = focused(Field(f), cStyle{kWhite, 0, cStyle::kUnderline});
        screen.Fill(row, left + 2 + kLabelWidth, fieldWidth, field);
        // The end of a long answer stays in view while it is typed.
        const String& t = text_[size_t(f)];
        size_t shown = size_t(fieldWidth > 1 ? fieldWidth - 1 : 0);
        // e.g. a 50-character e-mail in a 45-wide field shows 44 characters, from the 7th on.
        size_t from = t.Length() > shown ? t.Length() - shown : 0;
        screen.Put(row, left + 2 + kLabelWidth, t.view().substr(from), field);
    }
    int col = left + 2;
    for (int f = kMale; f <= kSchool; ++f) {
        String text = String::Format("[%c] %s", ticked_[f] ? 'x' : ' ', kFields[f].label);
        screen.Put(row + 1, col, text.view(), focused(Field(f), box));
        // Each box starts three columns after the previous one's text.
        col += int(text.Length()) + 3;
    }
    screen.Put(row + 3, left + 2, " Submit ", focused(kSubmit, cStyle{kWhite, 0x00606060, 0}));
    screen.Put(row + 3, left + 12, " Disconnect ", focused(kDisconnect, cStyle{kWhite, 0x00606060, 0}));
    if (!message_.Empty()) screen.Put(row + 4, left + 2, message_.view(), cStyle{kRed, box.bg, cStyle::kBold});
    screen.Put(top + height - 1, left + 2, "Tab: next field  Space: tick  Enter: submit  Esc: disconnect",
               cStyle{kGrey, box.bg, 0});
    // The cursor stands at the end of the text being typed.
    if (IsText(focus_)) {
        const int fieldWidth = std::max(0, std::min(int(kFields[focus_].limit) + 1, width - kLabelWidth - 3));
        int at = std::min(int(text_[focus_].Length()), std::max(0, fieldWidth - 1));
        // Text fields are drawn from top + 3 in enum order, so a field's enum value is its row
        // offset; the column stays inside the field.
        screen.SetCursor(top + 3 + focus_, left + 2 + kLabelWidth + at);
    } else {
        screen.SetCursor(-1, -1);
    }
}
