#pragma once

#include "device/DeviceStatus.h"

#include <functional>
#include <utility>

// Takes the edit holds the windows set on the device link's status, in place
// of a link: while it exists it is DeviceStatus::OfLink, and it hands each
// hold (in milliseconds as asked, before the time scale) to the test.
class EditHoldRecorder : public DeviceStatus
{
public:
    explicit EditHoldRecorder(std::function<void(int ms)> record) : m_record(std::move(record))
    {
        SetOfLink(this);
    }
    ~EditHoldRecorder() override
    {
        if (OfLink() == this)
            SetOfLink(nullptr);
    }
    EditHoldRecorder(const EditHoldRecorder &) = delete;
    EditHoldRecorder &operator=(const EditHoldRecorder &) = delete;

    void SetEditHold(int ms) override { m_record(ms); }

private:
    std::function<void(int ms)> m_record;
};
