// Headless runs of the menu dialogs: each modal loop runs the next scripted
// step (the user's actions in that window), then the posted messages. A
// step that leaves its window open fails the test instead of hanging it.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "Controls.h"
#include "Dialogs.h"
#include "Forms.h"

class TModalScript : public TMessageLoopHost {
public:
    TModalScript() { FPrevious = SetMessageLoopHost(this); }
    ~TModalScript() override { SetMessageLoopHost(FPrevious); }
    TModalScript(const TModalScript&) = delete;
    TModalScript& operator=(const TModalScript&) = delete;

    // The user's actions in the next modal window.
    void Then(std::function<void()> Step) { FSteps.push_back(std::move(Step)); }
    bool Finished() const { return FSteps.empty(); }
    int ModalLoops = 0;

    void MessagePosted() override {}
    void ProcessMessages() override { DeliverPostedMessages(); }
    void HandleMessagesUntil(const std::function<bool()>& Done) override
    {
        ++ModalLoops;
        if (!FSteps.empty()) {
            auto step = std::move(FSteps.front());
            FSteps.pop_front();
            step();
        }
        while (!Done() && DeliverPostedMessage()) {
        }
        if (!Done()) {
            ADD_FAILURE() << "a modal window was left open by the script";
            throw std::runtime_error("modal window left open");
        }
    }

private:
    TMessageLoopHost* FPrevious = nullptr;
    std::deque<std::function<void()>> FSteps;
};

// Scripted message boxes and file dialogs for one test.
class TScriptedServices {
public:
    TScriptedServices()
    {
        FBoxes = SetMessageBoxService(&Boxes);
        FDialogs = SetFileDialogService(&Dialogs);
    }
    ~TScriptedServices()
    {
        SetMessageBoxService(FBoxes);
        SetFileDialogService(FDialogs);
    }
    TScriptedServices(const TScriptedServices&) = delete;
    TScriptedServices& operator=(const TScriptedServices&) = delete;

    TScriptedMessageBoxes Boxes;
    TScriptedFileDialogs Dialogs;

private:
    TMessageBoxService* FBoxes = nullptr;
    TFileDialogService* FDialogs = nullptr;
};
