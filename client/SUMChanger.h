#pragma once

#include "client/SUnit.h"

// Proxy of a mode changer (optics or gas): presence, changes in progress,
// the selected mode and change errors.
class SUMChanger : public SUnit
{
    Q_OBJECT

public:
    using SUnit::SUnit;

    bool ready = false;
    // The changer carries out a whole change by itself; set by the owner
    // from the configuration. Until then the operator is asked to help.
    bool manageAll = false;

signals:
    void sigMChangerReady(bool f);
    void sigModeChanging(bool f);
    void sigModeSelected(const QString &modeNo, const QString &modeId, const QString &modeName);
    void sigErrInModeChange(bool f, const QString &errMsg);

private slots:
    void evConnected(const AMsg &msg) override;
    void evDisconnected(const AMsg &msg) override;
    void evModeChanging(const AMsg &msg);
    void evModeSelected(const AMsg &msg);
    void evErrInModeChange(const AMsg &msg);
    void ansListNodes(const AMsg &msg) override;

protected:
    const EventTable &eventTable() const override;
    void lostServer() override;

private:
    void setReady(bool f);
};
