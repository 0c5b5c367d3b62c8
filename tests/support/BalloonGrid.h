// A table that answers its balloon tooltip's request for text as the
// table's balloon handling does, and logs the tooltip's notifications.
#pragma once

#include <string>
#include <vector>

#include "CommCtrl.h"
#include "RezGrid.h"

class TBalloonGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    std::string Body = "この値を保存しますか";
    std::vector<UINT> Notes;

protected:
    void Dispatch(TMessage& M) override {
        if (M.Msg == WM_NOTIFY) {
            auto* H = reinterpret_cast<NMHDR*>(M.LParam);
            if (H->hwndFrom == ToolTipHandle()) {
                Notes.push_back(H->code);
                if (H->code == TTN_GETDISPINFOA) reinterpret_cast<NMTTDISPINFOA*>(H)->lpszText = Body.data();
                return;
            }
        }
        TRezUzevirOraz::Dispatch(M);
    }
};
