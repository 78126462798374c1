#pragma once

#include "geovia/src/diagnostics/gps_capture_log_service.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QTextBrowser;
class QToolButton;

namespace nuvra {

class GpsLogController;

// Un renglón de la bitácora como HTML: el "[evento]" en negritas de su color.
class LineaGps {
public:
    LineaGps() = delete;
    static QColor colorEvento(const QString& evento);
    static QString html(const GpsLogEntrada& entrada);
};

// "Consola GPS": un día de la bitácora de captura como terminal, que sigue las líneas nuevas.
class GpsLogPantalla : public QWidget {
    Q_OBJECT
public:
    explicit GpsLogPantalla(QWidget* parent = nullptr);

    QTextBrowser* lineas() const { return lineas_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void redibujarEstado_();
    void redibujarDias_();
    void redibujarLineas_();

    GpsLogController* c_ = nullptr;
    QLabel* estado_ = nullptr;
    QWidget* tiraDias_ = nullptr;
    QHBoxLayout* filaDias_ = nullptr;
    QStackedWidget* area_ = nullptr;
    QTextBrowser* lineas_ = nullptr;
    QToolButton* autoScroll_ = nullptr;
    QString diaMostrado_;
    int lineasMostradas_ = 0;
    GpsLogEntrada ultimaMostrada_;
};

} // namespace nuvra
