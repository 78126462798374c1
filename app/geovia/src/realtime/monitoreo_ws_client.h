#pragma once

#include "marco/controlador.h"

#include <QPointer>
#include <QProperty>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;

namespace nuvra {

// Los modos del canal en vivo. Este programa no usa ninguno: el mapa del equipo sondea por HTTP.
enum class MonitoreoWsModo {};

// El canal en vivo del monitoreo. En el escritorio nunca se conecta; al cerrarse suelta lo que
// tenga.
class MonitoreoWsClient : public Servicio {
    Q_OBJECT
public:
    QProperty<bool> conectado{false};
    QProperty<std::optional<MonitoreoWsModo>> modo;

    // Falso en este programa.
    bool habilitado() const { return false; }
    void desconectar();
    void onClose() override;

    bool cerrando() const { return cerrando_; }

private:
    QCoro::Task<> cerrarCanal_();

    QPointer<QTimer> timerCanal_;
    QPointer<QTimer> timerReconexion_;
    QPointer<QTimer> timerPulso_;
    bool cerrando_ = false;
    bool suscrito_ = false;
    int intentos_ = 0;
    std::optional<qint64> objetivo_;
};

} // namespace nuvra
