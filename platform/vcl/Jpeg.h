// JPEG pictures, decoded and encoded by the IJG library.
#pragma once

#include "Graphics.h"

enum TJPEGPerformance { jpBestQuality, jpBestSpeed };
enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
enum TJPEGPixelFormat { jf24Bit, jf8Bit };
using TJPEGQualityRange = int;  // 1..100

class TJPEGImage : public TGraphic {
public:
    TJPEGImage();
    TJPEGImage(const TJPEGImage& Source);
    ~TJPEGImage() override;
    // From a bitmap (compressed on the next save) or another JPEG image.
    void Assign(TPersistent* Source) override;
    void Assign(const TGraphic& Source);

    int Width() const override;
    int Height() const override;
    void SetWidth(int Value) override;    // EInvalidGraphicOperation: a JPEG image has a fixed size
    void SetHeight(int Value) override;

    // Quality of the next compression, 1..100 (default 90).
    TJPEGQualityRange CompressionQuality() const { return FQuality; }
    void SetCompressionQuality(TJPEGQualityRange Value);
    // Grayscale decodes (and compresses) one channel only.
    bool Grayscale() const { return FGrayscale; }
    void SetGrayscale(bool Value);
    bool ProgressiveEncoding() const { return FProgressive; }
    void SetProgressiveEncoding(bool Value) { FProgressive = Value; }
    TJPEGPerformance Performance() const { return FPerformance; }
    void SetPerformance(TJPEGPerformance Value);
    TJPEGScale Scale() const { return FScale; }
    void SetScale(TJPEGScale Value);
    TJPEGPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TJPEGPixelFormat Value) { FPixelFormat = Value; }
    bool Smoothing() const { return FSmoothing; }
    void SetSmoothing(bool Value);

    // Compresses the pixels now (a loaded, unchanged image keeps its bytes).
    void Compress();
    // Decodes the pixels now.
    void DIBNeeded() const;
    void JPEGNeeded();

    std::unique_ptr<TGraphic> Clone() const override;
    std::string ClassName() const override { return "TJPEGImage"; }
    void LoadFromBytes(const std::vector<std::uint8_t>& Data) override;
    std::vector<std::uint8_t> SaveToBytes() const override;
    const TImageData* ImageData() const override;

private:
    void Decode() const;
    template <class T>
    void SetDecodeOption(T& Field, T Value);
    std::vector<std::uint8_t> FData;          // compressed form; empty when only pixels exist
    mutable std::unique_ptr<TImageData> FImage;
    mutable bool FDecoded = false;
    TJPEGQualityRange FQuality = 90;
    bool FGrayscale = false;
    bool FProgressive = false;
    TJPEGPerformance FPerformance = jpBestQuality;
    TJPEGScale FScale = jsFullSize;
    TJPEGPixelFormat FPixelFormat = jf24Bit;
    bool FSmoothing = true;
};

// The raw codec, for callers holding JPEG bytes (workbook pictures).
// Decoded pixels are 0x00RRGGBB, rows top-down. EInvalidGraphic on bad input.
struct TJpegPixels {
    int Width = 0;
    int Height = 0;
    int Components = 0;   // 1 (grayscale) or 3 in the file
    std::vector<std::uint32_t> Pixels;
};
TJpegPixels JpegDecode(const std::vector<std::uint8_t>& Data, TJPEGScale Scale = jsFullSize,
                       bool Grayscale = false, TJPEGPerformance Performance = jpBestQuality);
std::vector<std::uint8_t> JpegEncode(const TJpegPixels& Image, int Quality, bool Grayscale = false,
                                     bool Progressive = false, TJPEGPerformance Performance = jpBestQuality);
