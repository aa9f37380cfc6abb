/*
 * Keeps a table of task codes with their members and starts them through the installed runner, or
 * through a built-in one that has no window. RunProgressTask packs its arguments into a context,
 * and the built-in runner looks the member up and calls it directly with a QuietProgress. A member
 * must therefore be registered before its code is run.
 */
#include "common/ProgressTaskRunner.h"

#include <QHash>

namespace {

struct RegisteredTask {
    ProgressTaskFunction task;
    ProgressTaskTitle title;
};

// The table is built on the first call, so registrations made during static initialisation of
// other files find it ready.
QHash<int, RegisteredTask> &registeredTasks()
{
    static QHash<int, RegisteredTask> tasks;
    return tasks;
}

// Progress without a window: values are kept, nothing is shown, nobody cancels.
class QuietProgress : public ProgressReporter
{
public:
    void topProgressValue(double maximum) override
    {
        m_maximum = maximum;
        // The maximum is set first because curProgressValue limits the value by it.
        curProgressValue(0);
    }
    void IncrementProgressByOne() override { curProgressValue(m_value + 1); }
    void curProgressValue(double value) override
    {
        // With a maximum of 10 a value of 12 is kept as 10; while the maximum is 0 values are
        // ignored.
        if (m_maximum != 0)
            m_value = qMin(value, m_maximum);
    }
    void curProgressInfo(const QString &) override {}
    bool retIsCanceled() const override { return false; }
    int retResult() const override { return 0; }

private:
    double m_maximum = 0;
    double m_value = 0;
};

class UnattendedRunner : public ProgressTaskRunner
{
public:
    ProgressTaskOutcome runTask(const ProgressTaskContext &task) override
    {
        ProgressTaskOutcome outcome;
        // This is a copy, so the member may replace or remove its own registration while it runs.
        const ProgressTaskFunction member = RegisteredProgressTask(task.currentTask);
        if (!member)
            return outcome;
        QuietProgress progress;
        outcome.started = true;
        outcome.retResult = member(progress, task);
        return outcome;
    }

    DownloadWait *startDownloadWait(std::shared_ptr<AwaitedFile>, const QString &, QObject *) override
    {
        return nullptr;
    }
};

UnattendedRunner unattendedRunner;
ProgressTaskRunner *installedRunner = nullptr;

} // namespace

void RegisterProgressTask(int taskCode, ProgressTaskFunction task, ProgressTaskTitle title)
{
    if (!task) {
        registeredTasks().remove(taskCode);
        return;
    }
    registeredTasks().insert(taskCode, RegisteredTask{std::move(task), std::move(title)});
}

ProgressTaskFunction RegisteredProgressTask(int taskCode)
{
    // For an unknown code value() gives a default entry with an empty function and adds nothing to
    // the table.
    return registeredTasks().value(taskCode).task;
}

ProgressTaskTitle RegisteredProgressTaskTitle(int taskCode)
{
    return registeredTasks().value(taskCode).title;
}

ProgressTaskRunner &progressTaskRunner()
{
    return installedRunner ? *installedRunner : unattendedRunner;
}

void setProgressTaskRunner(ProgressTaskRunner *runner)
{
    installedRunner = runner;
}

ProgressTaskOutcome RunProgressTask(int taskCode, const QVariant &targetObject, QObject *parentForm)
{
    ProgressTaskContext task;
    task.currentTask = taskCode;
    task.targetObject = targetObject;
    task.parentForm = parentForm;
    return progressTaskRunner().runTask(task);
}
