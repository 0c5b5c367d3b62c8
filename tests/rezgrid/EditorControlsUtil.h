// A shown form for the table's editor controls, headless: every window gets
// a recording peer with a client surface and a whole-window surface (a
// recording one, or pixels when a test reads the frame's pixels).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "Forms.h"
#include "Graphics.h"

class TSurfacePeer : public TRecordingWindowPeer {
public:
    TSurfacePeer(TWinControl* Control, bool PixelFrame) : TRecordingWindowPeer(Control), FPixelFrame(PixelFrame) {}
    TCanvas* Canvas() override
    {
        if (!Client)
            Client = std::make_unique<TRecordingCanvas>(FControl->ClientWidth(), FControl->ClientHeight());
        return Client.get();
    }
    TCanvas* WindowCanvas() override
    {
        if (FPixelFrame) {
            if (!Pixels)
                Pixels = std::make_unique<TBitmapCanvas>(FControl->Width(), FControl->Height(), clLime);
            return Pixels.get();
        }
        if (!Frame)
            Frame = std::make_unique<TRecordingCanvas>(FControl->Width(), FControl->Height());
        return Frame.get();
    }
    std::unique_ptr<TRecordingCanvas> Client;
    std::unique_ptr<TRecordingCanvas> Frame;
    std::unique_ptr<TBitmapCanvas> Pixels;   // lime until painted over

private:
    bool FPixelFrame;
};

class TEditorHost {
public:
    explicit TEditorHost(bool PixelFrames = false)
    {
        FPrevious = SetWindowPeerFactory(
            [PixelFrames](TWinControl* C) { return std::make_unique<TSurfacePeer>(C, PixelFrames); });
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 400, 300);
        Form->HandleNeeded();
    }
    ~TEditorHost()
    {
        Form.reset();
        SetWindowPeerFactory(FPrevious);
    }
    template <class T>
    T* Add(T* Control, int Left = 10, int Top = 10, int Width = 120, int Height = 24)
    {
        Control->SetParent(Form.get());
        Control->SetBounds(Left, Top, Width, Height);
        Control->HandleNeeded();
        return Control;
    }
    static TSurfacePeer* PeerOf(TWinControl* C) { return dynamic_cast<TSurfacePeer*>(C->Peer()); }
    static TRecordingCanvas* ClientOf(TWinControl* C)
    {
        return static_cast<TRecordingCanvas*>(PeerOf(C)->Canvas());
    }
    static TRecordingCanvas* FrameOf(TWinControl* C)
    {
        return static_cast<TRecordingCanvas*>(PeerOf(C)->WindowCanvas());
    }

    std::unique_ptr<TForm> Form;

private:
    TWindowPeerFactory FPrevious;
};

// The log of one paint of a windowless control on a recording canvas.
inline std::vector<std::string> PaintLog(TGraphicControl* Control)
{
    auto canvas = std::make_unique<TRecordingCanvas>(Control->Width(), Control->Height());
    TRecordingCanvas* c = canvas.get();
    Control->SetCanvas(std::move(canvas));
    Control->Perform(WM_PAINT);
    return c->Log();
}

// Whether a line of Log starts with Start.
inline bool LogHas(const std::vector<std::string>& Log, const std::string& Start)
{
    for (const auto& l : Log)
        if (l.rfind(Start, 0) == 0)
            return true;
    return false;
}
