// SPDX-License-Identifier: MIT
// The ecc200 command: data in, one Data Matrix symbol (or a sequence, or a batch) out.
#include <signal.h>
#include <stdio.h>

#include <memory>
#include <string>
#include <vector>

#include "batch.h"
#include "colour.h"
#include "ecc200.h"
#include "eci_table.h"
#include "input.h"
#include "interrupt.h"
#include "message.h"
#include "options.h"
#include "output.h"
#include "payload.h"
#include "render.h"
#include "size_choice.h"

namespace {

int32_t Fail(int32_t code, const std::string& message)
{
    Say(message);
    return code;
}

// The data item and whether it came from the command line (DATA, -d), which makes it text.
int32_t ReadData(const Options& options, std::vector<uint8_t>& data, bool& fromCommandLine,
                 std::string& error)
{
    const int64_t limit = InputByteLimit(options);
    fromCommandLine = options.haveDataArgument;
    if (options.haveDataArgument) {
        if (static_cast<int64_t>(options.dataArgument.size()) > limit) {
            error = TooLongMessage(limit);
            data.assign(options.dataArgument.begin(),
                        options.dataArgument.begin() + static_cast<size_t>(limit + 1));
            return ExitData;
        }
        data.assign(options.dataArgument.begin(), options.dataArgument.end());
        return ExitOk;
    }
    if (!options.inputFile.empty()) return ReadBoundedFile(options.inputFile, limit, data, error);
    if (StandardInputIsTerminal()) {
        error =
            "no data: give it as an argument, with -i FILE, or on standard input (see ecc200 --help)";
        return ExitUsage;
    }
    return ReadBoundedFile("-", limit, data, error);
}

// Shows the symbols in the terminal, a heading before each of a sequence.
int32_t ShowSymbols(const EncodeOutcome& outcome, const Options& options)
{
    const size_t count = outcome.symbols.size();
    bool colour = ColourWanted(options.colourUse, StandardOutputIsTerminal());
    OutputTarget target;
    std::string error;
    OpenOutput("-", false, target, error);
    std::unique_ptr<Sink> sink(new Sink);
    sink->descriptor = target.descriptor;
    for (size_t i = 0; i < count; ++i) {
        if (count > 1)
            SinkWrite(*sink,
                      "symbol " + std::to_string(i + 1) + " of " + std::to_string(count) + "\n");
        int32_t result = RenderSymbol(outcome.symbols[i], options, colour, *sink, error);
        if (result != ExitOk) return Fail(result, error);
    }
    int32_t result = CommitOutput(target, *sink, error);
    return result == ExitOk ? ExitOk : Fail(result, error);
}

// Writes the symbols. A sequence gets one file per symbol, numbered in its name; they are
// written first and put in place together, all or none (PlaceOutputs).
int32_t WriteSymbols(const EncodeOutcome& outcome, const Options& options)
{
    const size_t count = outcome.symbols.size();
    const OutputFormat format = options.format;
    if (format == OutputFormat::Terminal) return ShowSymbols(outcome, options);
    const bool toStandardOutput = options.outputPath.empty() || options.outputPath == "-";
    if (toStandardOutput && count > 1 && format != OutputFormat::Text) {
        return Fail(ExitUsage, "a sequence of " + std::to_string(count) +
                                   " symbols needs -o FILE: each symbol goes into its own file");
    }
    const bool binary =
        format != OutputFormat::Svg && format != OutputFormat::Eps && format != OutputFormat::Text;
    if (toStandardOutput && binary && StandardOutputIsTerminal()) {
        return Fail(ExitUsage,
                    "will not write binary image data to a terminal; use -o FILE or redirect");
    }
    std::string error;
    for (const SymbolImage& symbol : outcome.symbols) {
        int32_t result = CheckImageSize(symbol.rows, symbol.cols, options, error);
        if (result != ExitOk) return Fail(result, error);
    }
    std::unique_ptr<Sink> sink(new Sink);
    std::vector<OutputTarget> targets(count);
    auto abandon = [&](int32_t code, const std::string& message) {
        for (OutputTarget& target : targets) AbandonOutput(target);
        return Fail(code, message);
    };
    for (size_t i = 0; i < count; ++i) {
        std::string path = toStandardOutput ? std::string("-")
                           : count > 1
                               ? SequenceMemberName(options.outputPath, static_cast<int32_t>(i + 1))
                               : options.outputPath;
        int32_t result = OpenOutput(path, false, targets[i], error);
        if (result != ExitOk) return abandon(result, error);
        sink->descriptor = targets[i].descriptor;
        sink->used = 0;
        result = RenderSymbol(outcome.symbols[i], options, false, *sink, error);
        if (result == ExitOk) result = CloseOutput(targets[i], *sink, error);
        if (result != ExitOk) return abandon(result, error);
    }
    int32_t result = PlaceOutputs(targets, error);
    if (result != ExitOk) return Fail(result, error);
    for (size_t i = 0; i < count && options.verbose && !toStandardOutput; ++i)
        Say("wrote " + targets[i].name);
    return ExitOk;
}

// --help, --version and --sizes: their output is checked like any other.
int32_t Print(const std::string& text)
{
    std::string error;
    int32_t result = WriteStandardOutput(text, error);
    return result == ExitOk ? ExitOk : Fail(result, error);
}

}  // namespace

int main(int argc, char** argv)
{
    GuardStandardDescriptors();
    // A closed pipe on standard output and a file past ulimit -f are write errors (exit 3),
    // not a silent death; StartInterruptWatch takes the two over once files are written.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    Options options;
    std::string error;
    int32_t result = ParseArguments(argc, argv, options, error);
    if (result != ExitOk) return Fail(result, error);
    if (options.help) return Print(HelpText());
    if (options.version) {
        return Print("ecc200 " + std::to_string(ECC200_VERSION_MAJOR) + "." +
                     std::to_string(ECC200_VERSION_MINOR) + "." +
                     std::to_string(ECC200_VERSION_PATCH) + "\n");
    }
    if (options.listSizes) return Print(SizeTableText());
    if (options.listEcis) return Print(EciTableText());
    for (const std::string& warning : OptionWarnings(options)) {
        if (options.werror) return Fail(ExitUsage, warning + " (--werror)");
        Say("warning: " + warning);
    }
    if (options.sizeIndex >= 0) {
        // A fixed size shows an image over the limit before any data is read.
        int32_t rows = 0;
        int32_t cols = 0;
        SizeOf(options.sizeIndex, rows, cols);
        result = CheckImageSize(rows, cols, options, error);
        if (result != ExitOk) return Fail(result, error);
    }
    StartInterruptWatch();
    if (!options.batchFile.empty()) {
        result = RunBatch(options);
    } else {
        std::vector<uint8_t> data;
        bool fromCommandLine = false;
        result = ReadData(options, data, fromCommandLine, error);
        if (result == ExitData) {
            // Past the reading bound: the library says how much of such data a symbol holds,
            // from the bytes read, when they make a payload at all.
            Payload cut;
            EncodeOutcome ignored;
            std::string why;
            if (BuildPayload(data, DataIsText(options, fromCommandLine), options, cut, why) ==
                    ExitOk &&
                EncodePayload(cut, options, ignored, why) != ExitOk && why.find("data longer") == 0)
                error = why;
        }
        if (result != ExitOk) return Fail(result, error);
        Payload payload;
        result = BuildPayload(data, DataIsText(options, fromCommandLine), options, payload, error);
        if (result != ExitOk) return Fail(result, error);
        EncodeOutcome outcome;
        result = EncodePayload(payload, options, outcome, error);
        if (result != ExitOk) return Fail(result, error);
        if (options.verbose) fprintf(stderr, "ecc200: %s\n", outcome.note.c_str());
        if (options.dump) fprintf(stderr, "%s\n", outcome.dump.c_str());
        result = WriteSymbols(outcome, options);
    }
    if (options.sync) {
        // Once for everything written, also when some batch lines failed.
        int32_t synced = SyncCommittedOutputs(error);
        if (synced != ExitOk) Fail(synced, error);
        if (result == ExitOk) result = synced;
    }
    return result;
}
