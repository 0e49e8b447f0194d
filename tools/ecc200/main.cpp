// SPDX-License-Identifier: MIT
// The ecc200 command: data in, one Data Matrix symbol (or a sequence, or a batch) out.
#include <stdio.h>

#include <string>
#include <vector>

#include "batch.h"
#include "ecc200.h"
#include "input.h"
#include "options.h"
#include "output.h"
#include "payload.h"
#include "render.h"
#include "size_choice.h"

namespace {

int32_t Fail(int32_t code, const std::string& message)
{
    fprintf(stderr, "ecc200: %s\n", message.c_str());
    return code;
}

int32_t ReadData(const Options& options, std::vector<uint8_t>& data, std::string& error)
{
    if (options.haveDataArgument) {
        data.assign(options.dataArgument.begin(), options.dataArgument.end());
        return ExitOk;
    }
    if (!options.inputFile.empty()) return ReadWholeFile(options.inputFile, data, error);
    if (StandardInputIsTerminal()) {
        error = "no data: give it as an argument, with -i FILE, or on standard input (see ecc200 --help)";
        return ExitUsage;
    }
    return ReadWholeFile("-", data, error);
}

// Shows or writes the symbols. A sequence gets one file per symbol, numbered in its name.
int32_t WriteSymbols(const EncodeOutcome& outcome, const Options& options, OutputFormat format)
{
    const size_t count = outcome.symbols.size();
    const bool toStandardOutput = options.outputPath.empty() || options.outputPath == "-";
    if (format == OutputFormat::Terminal) {
        bool colour = options.colourUse == ColourUse::Always ||
                      (options.colourUse == ColourUse::Auto && StandardOutputIsTerminal());
        std::string text;
        for (size_t i = 0; i < count; ++i) {
            if (count > 1) text += "symbol " + std::to_string(i + 1) + " of " + std::to_string(count) + "\n";
            Bitmap bitmap = FrameSymbol(outcome.symbols[i], options.margin, options.invert);
            text += RenderTerminal(bitmap, colour);
        }
        std::string error;
        int32_t result = WriteFileAtomic("-", text, error);
        return result == ExitOk ? ExitOk : Fail(result, error);
    }
    if (toStandardOutput && count > 1 && format != OutputFormat::Text) {
        return Fail(ExitUsage, "a sequence of " + std::to_string(count) +
                                   " symbols needs -o FILE: each symbol goes into its own file");
    }
    if (toStandardOutput && (format == OutputFormat::Png || format == OutputFormat::Pbm) &&
        StandardOutputIsTerminal()) {
        return Fail(ExitUsage, "will not write binary image data to a terminal; use -o FILE or redirect");
    }
    // Render all first: a symbol that cannot be drawn leaves no files behind.
    std::vector<std::string> files(count);
    for (size_t i = 0; i < count; ++i) {
        std::string error;
        int32_t result = RenderSymbol(outcome.symbols[i], format, options, files[i], error);
        if (result != ExitOk) return Fail(result, error);
    }
    for (size_t i = 0; i < count; ++i) {
        std::string path = toStandardOutput ? std::string("-")
                           : count > 1       ? SequenceMemberName(options.outputPath, static_cast<int32_t>(i + 1))
                                             : options.outputPath;
        std::string error;
        int32_t result = WriteFileAtomic(path, files[i], error);
        if (result != ExitOk) return Fail(result, error);
        if (options.verbose && path != "-") fprintf(stderr, "ecc200: wrote %s\n", path.c_str());
    }
    return ExitOk;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    int32_t result = ParseArguments(argc, argv, options, error);
    if (result != ExitOk) return Fail(result, error);
    if (options.help) {
        fputs(HelpText().c_str(), stdout);
        return ExitOk;
    }
    if (options.version) {
        printf("ecc200 %d.%d.%d\n", ECC200_VERSION_MAJOR, ECC200_VERSION_MINOR, ECC200_VERSION_PATCH);
        return ExitOk;
    }
    if (options.listSizes) {
        fputs(SizeTableText().c_str(), stdout);
        return ExitOk;
    }
    const OutputFormat format = options.format;
    if (!options.batchFile.empty()) return RunBatch(options, format);

    std::vector<uint8_t> data;
    result = ReadData(options, data, error);
    if (result != ExitOk) return Fail(result, error);
    Payload payload;
    result = BuildPayload(data, options, payload, error);
    if (result != ExitOk) return Fail(result, error);
    EncodeOutcome outcome;
    result = EncodePayload(payload, options, outcome, error);
    if (result != ExitOk) return Fail(result, error);
    if (options.verbose) fprintf(stderr, "ecc200: %s\n", outcome.note.c_str());
    return WriteSymbols(outcome, options, format);
}
