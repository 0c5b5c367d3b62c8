// A 5 x 8 table of 50 x 20 cells, 400 x 300, on a form, whose window is a
// test peer (requests recorded, or a border to paint on).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Forms.h"
#include "RezGrid.h"

template <class TGrid, class TPeer>
class TShownTable : public ::testing::Test {
protected:
    void SetUp() override {
        FOld = SetWindowPeerFactory(
            [](TWinControl* C) -> std::unique_ptr<TWindowPeer> { return std::make_unique<TPeer>(C); });
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 600, 400);
        G = new TGrid(Form.get());
        G->SetParent(Form.get());
        G->SetBounds(0, 0, 400, 300);
        G->SetDefaultColWidth(50);
        G->SetDefaultRowHeight(20);
        G->SetColCount(5);
        G->SetRowCount(8);
    }
    void TearDown() override {
        Form.reset();
        SetWindowPeerFactory(FOld);
    }
    TPeer* Window() {
        G->HandleNeeded();
        return dynamic_cast<TPeer*>(G->Peer());
    }

    std::unique_ptr<TForm> Form;
    TGrid* G = nullptr;   // owned by the form

private:
    TWindowPeerFactory FOld;
};
