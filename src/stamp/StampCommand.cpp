/*
 * Runs the tessaly-stamp command. Help, version and completion requests print and return;
 * otherwise stamp saves a preset if asked, gathers the inputs and prints their problems and notes.
 * It then builds the mark from text or a loaded watermark, makes the -d folder and plans the jobs.
 * The plan goes to a dry run or to runBatch. Problems found while gathering count as failures in
 * the exit status.
 */
#include "stamp/StampCommand.h"

#include "about/VersionInfo.h"
#include "compositing/blend/Composition.h"
#include "compositing/decoding/PictureLoader.h"
#include "compositing/metadata/ResultMarkOfFile.h"
#include "compositing/picture/PixelBuffer.h"
#include "compositing/stamping/StampPicture.h"
#include "platform/FolderPath.h"
#include "stamp/BatchConsole.h"
#include "stamp/BatchRunner.h"
#include "stamp/InputList.h"
#include "stamp/OutputPlan.h"
#include "stamp/StampCompletion.h"
#include "stamp/StampMark.h"
#include "stamp/StampPreset.h"

#include <thread>

namespace tessaly {

namespace {

int printVersion(const QString& programPath, const StampConsole& console) {
    TEXEVersionData data;
    // The product name comes from the executable's version data, followed by its file version
    // number.
    GetEXEVersionData(programPath, data);
    printLine(console.out, data.ProductName + QLatin1Char(' ') +
                               formatVersionNumber(GetFileVersionNumber(programPath)));
    return kStampAllDone;
}

void makeOutputFolder(const QString& folder) {
    makeFolders(folder);
}

int jobCount(const StampOptions& options) {
    // A --jobs value above 0 is taken as given; otherwise there is one worker per hardware thread,
    // at least 1 because hardware_concurrency may report 0.
    if (options.jobs > 0)
        return options.jobs;
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// With one worker the batch leaves the other cores to the picture under way.
bool spareCores(const StampOptions& options, std::size_t pictures) {
    // For example, one picture on an 8-thread machine gives one worker and spare cores, while 3
    // pictures with --jobs 2 give two workers and none.
    const auto workers = std::min(pictures, std::size_t(jobCount(options)));
    return workers == 1 && std::thread::hardware_concurrency() >= 2;
}

QString skippedLine(const StampJob& job) {
    return job.input + format(": skipped, \"%s\" exists already", {job.output});
}

void printSkipped(std::FILE* to, std::size_t skipped) {
    // Nothing is printed for 0; 1 prints "1 picture" and 5 prints "5 pictures".
    if (skipped > 0)
        printLine(to, QStringLiteral("tessaly-stamp: %1 skipped, their results exist already")
                          .arg(skipped == 1 ? QStringLiteral("1 picture")
                                            : QStringLiteral("%1 pictures").arg(skipped)));
}

void printLeftOut(std::FILE* to, std::size_t leftOut) {
    if (leftOut == 1)
        printLine(to, QStringLiteral("tessaly-stamp: 1 picture left out, it is the result of an "
                                     "earlier run (--restamp takes it)"));
    else if (leftOut > 1)
        printLine(to, QStringLiteral("tessaly-stamp: %1 pictures left out, they are results of an "
                                     "earlier run (--restamp takes them)")
                          .arg(leftOut));
}

// Whether a batch would leave the picture out, told as the job tells it
// (the job reads the whole picture; here its headers are enough).
bool isLeftOut(const StampJob& job) {
    // A job already known to be left out counts at once; otherwise the headers are read only for a
    // walked picture whose output is not to be skipped.
    return job.leftOut || (job.leaveOutIfResult && !job.skip &&
                           resultMarkOfFile(job.input).mark == FileMark::Result);
}

// What a batch would do, one line a picture on standard output, and the
// refusals, skips and pictures left out as a batch reports them; nothing is
// written.
int dryRun(const StampOptions& options, const std::vector<StampJob>& jobs,
           const StampConsole& console, std::size_t problems) {
    // Gathering problems start the failure count, so they fail a dry run as they would a batch.
    std::size_t failed = problems, skipped = 0, leftOutCount = 0;
    for (const StampJob& job : jobs) {
        // Left-out is tested before the refusal, as in stampJob, so a walked earlier result is
        // counted as left out even when its job was refused.
        if (isLeftOut(job)) {
            ++leftOutCount;
        } else if (!job.refusal.isEmpty()) {
            printLine(console.err, job.input + QStringLiteral(": ") + job.refusal);
            ++failed;
        } else if (job.skip) {
            if (!options.quiet)
                printLine(console.err, skippedLine(job));
            ++skipped;
        } else {
            // Only pictures that would be written reach standard output, one "input -> output"
            // line each.
            printLine(console.out, job.input + QStringLiteral(" -> ") + job.output);
        }
    }
    printSkipped(console.err, skipped);
    printLeftOut(console.err, leftOutCount);
    return failed == 0 ? kStampAllDone : kStampSomeFailed;
}

// A refused picture fails, except an earlier result that a walk found, which
// is left out whatever its output would have been.
StampOutcome stampJob(const StampJob& job, const Bitmap24& watermark,
                      const StampSettings& settings) {
    // Returns as left out without reading the picture or its output.
    if (job.leftOut)
        return {true, {}};
    if (!job.refusal.isEmpty()) {
        // Only a refused walked picture has its mark read: a marked one is left out, and any other
        // raises the refusal as this picture's error.
        if (job.leaveOutIfResult && resultMarkOfFile(job.input).mark == FileMark::Result)
            return {true, {}};
        throw Error(job.refusal);
    }
    // leaveOutIfResult goes along, so the mark is checked again where the whole picture is read.
    return stampPicture({job.input, job.output, job.format, job.leaveOutIfResult}, watermark,
                        settings);
}

// What every picture of the batch is stamped with, besides the watermark.
StampSettings settingsOf(const StampOptions& options, std::shared_ptr<const Mark> mark) {
    StampSettings settings;
    settings.alpha = options.transparency;
    settings.jpeg = options.jpeg;
    settings.lossless = options.lossless;
    settings.strip = options.strip;
    settings.damaged = options.damaged;
    settings.pngLevel = options.pngLevel;
    settings.tiffCompression = options.tiffCompression;
    settings.mark = std::move(mark);
    return settings;
}

int stampAll(const StampOptions& options, const std::vector<StampJob>& jobs,
             const Bitmap24& watermark, std::shared_ptr<const Mark> mark,
             const StampConsole& console, std::size_t problems, const std::atomic<bool>& stop) {
    // The progress line is drawn only on a terminal and without --quiet.
    ProgressLine progress(jobs.size(), console.terminal && !options.quiet, console.err);
    BatchConsole report(console.err, progress);
    // Atomic because work may run on several workers at once.
    std::atomic<std::size_t> skipped{0}, leftOut{0};
    BatchEvents events;
    events.failed = [&](std::size_t item, const QString& message) {
        // item indexes jobs, so each failure line starts with its own input's name.
        report.line(jobs[item].input + QStringLiteral(": ") + message);
    };
    events.finished = [&](std::size_t done) { report.progress(done); };
    StampSettings settings = settingsOf(options, std::move(mark));
    settings.spareCores = spareCores(options, jobs.size());
    const auto work = [&](std::size_t item) {
        const StampJob& job = jobs[item];
        // A skip holds only for a job not already left out; a left-out job goes on to stampJob and
        // is counted as left out there.
        if (job.skip && !job.leftOut) {
            ++skipped;
            if (!options.quiet)
                report.line(skippedLine(job));
            return;
        }
        const StampOutcome outcome = stampJob(job, watermark, settings);
        leftOut += outcome.leftOut ? 1 : 0;
        for (const QString& note : outcome.notes)
            report.line(job.input + QStringLiteral(": ") + note);
    };
    // Each job keeps up to two picture buffers (the decoded picture and the
    // result) for its next picture, whose first touch would cost more than
    // the decoding.
    setPixelCacheLimit(2 * std::size_t(jobCount(options)));
    const std::size_t failed = runBatch(jobs.size(), jobCount(options), work, events, stop);
    progress.finish();
    printSkipped(console.err, skipped);
    printLeftOut(console.err, leftOut);
    // An interrupted batch returns kStampSomeFailed even when every job that ran succeeded.
    if (stop.load())
        printLine(console.err, QStringLiteral("tessaly-stamp: interrupted"));
    return failed + problems == 0 && !stop.load() ? kStampAllDone : kStampSomeFailed;
}

// The watermark picture, rasterised for the window's tiling and made into the
// mark the options describe; false when it cannot be loaded, which is told.
bool loadWatermark(const StampOptions& options, const StampConsole& console, Bitmap24& watermark,
                   std::shared_ptr<const Mark>& mark) {
    // Any exception from loading, rasterising or building the mark is printed under the
    // watermark's name and becomes false, so stamp returns before anything is planned.
    try {
        const auto picture = loadPicture(options.watermark, {nullptr, decodingFor(options.damaged)},
                                         PictureReader::Stamp);
        // Damage is only warned about here; decodingFor passes --damaged into the decoding.
        if (const QString warning = damageWarning(picture->damage(), options.damaged);
            !warning.isEmpty())
            printLine(console.err, options.watermark + QStringLiteral(": ") + warning);
        watermark = rasterisedWatermark(*picture);
        mark = pictureMark(options, *picture, watermark);
        return true;
    } catch (const std::exception&) {
        printLine(console.err, options.watermark + QStringLiteral(": ") +
                                   caughtMessage(std::current_exception()));
        return false;
    }
}

// --save-preset alone has nothing more to do.
bool nothingToStamp(const StampOptions& options) {
    return options.inputs.isEmpty() && options.filesFrom.isEmpty();
}

int stamp(const StampOptions& options, const StampConsole& console, const std::atomic<bool>& stop) {
    // The preset is written before any input is examined, so it is saved even when the batch fails
    // later.
    if (!options.savePreset.isEmpty()) {
        writePreset(options.savePreset, options.markValues);
        if (nothingToStamp(options))
            return kStampAllDone;
    }
    const WalkReport inputs = gatherInputs(options);
    // The count is taken after the walk, so -o with one folder that yields two pictures is refused
    // as well.
    if (!options.output.isEmpty() && inputs.pictures.size() > 1)
        throw UsageError(QStringLiteral("-o takes one input picture, not %1; use -d DIR for more")
                             .arg(inputs.pictures.size()));
    for (const QString& problem : inputs.problems)
        printLine(console.err, problem);
    for (const QString& note : inputs.notes)
        printLine(console.err, note);
    Bitmap24 watermark;
    std::shared_ptr<const Mark> mark;
    // A text mark needs no watermark picture, and watermark stays empty then.
    if (!options.text.isEmpty())
        mark = textMark(options);
    else if (!loadWatermark(options, console, watermark, mark))
        return kStampSomeFailed;
    // A dry run makes no folder, as it writes nothing.
    if (!options.outputDir.isEmpty() && !options.dryRun)
        makeOutputFolder(options.outputDir);
    const std::vector<StampJob> jobs = planStampJobs(options, inputs.pictures, inputs.roots);
    const std::size_t problems = std::size_t(inputs.problems.size());
    return options.dryRun
               ? dryRun(options, jobs, console, problems)
               : stampAll(options, jobs, watermark, std::move(mark), console, problems, stop);
}

// A usage error names the problem and points to --help; kStampUsage sets it apart from failed
// pictures.
int usage(const StampConsole& console, const UsageError& e) {
    printLine(console.err,
              QStringLiteral("tessaly-stamp: %1 (see tessaly-stamp --help)").arg(e.message()));
    return kStampUsage;
}

} // namespace

int runStampCommand(const QStringList& arguments, const QString& programPath,
                    const StampConsole& console, const std::atomic<bool>& stop) {
    try {
        // Parse errors throw UsageError, caught below; help, version and completion are tested in
        // that order, and each one ends the run before anything is stamped.
        const StampOptions options = parseStampOptions(arguments);
        if (options.help) {
            std::fputs(stampHelpText().toLocal8Bit().constData(), console.out);
            return kStampAllDone;
        }
        if (options.version)
            return printVersion(programPath, console);
        if (!options.completion.isEmpty()) {
            std::fputs(bashCompletionScript().toUtf8().constData(), console.out);
            return kStampAllDone;
        }
        return stamp(options, console, stop);
    } catch (const UsageError& e) {
        return usage(console, e);
    } catch (const std::exception&) {
        // Any other exception that reaches here, from gathering, the preset, the folder or
        // planning, is printed once and returns kStampSomeFailed.
        printLine(console.err,
                  QStringLiteral("tessaly-stamp: ") + caughtMessage(std::current_exception()));
        return kStampSomeFailed;
    }
}

} // namespace tessaly
