#pragma once

#include "core/impresion/niimbot/niimbot_protocolo.h"
#include "marco/controlador.h"

#include <QHash>
#include <QProperty>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace nuvra {

class NiimbotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Una respuesta que se espera de la impresora; se cumple una sola vez, con el paquete o
// con un fallo.
class NiimbotEspera {
public:
    bool completada() const { return completada_; }
    void cumplir(NiimbotPaquete paquete);
    void fallar(std::exception_ptr fallo);
    std::optional<NiimbotPaquete> paquete() const { return paquete_; }
    std::exception_ptr fallo() const { return fallo_; }

private:
    bool completada_ = false;
    std::optional<NiimbotPaquete> paquete_;
    std::exception_ptr fallo_;
};

// La conexión con la impresora de etiquetas de cable. En el escritorio no hay enlace: el
// servicio solo guarda el estado y lo limpia al desconectar.
class NiimbotService : public Servicio {
    Q_OBJECT
public:
    NiimbotService();
    ~NiimbotService() override;

    QProperty<std::optional<NiimbotImpresoraEncontrada>> impresora;
    QProperty<bool> conectando{false};
    QProperty<bool> imprimiendo{false};
    QProperty<std::optional<int>> bateria;
    QProperty<QString> estado;
    QProperty<std::optional<NiimbotRfid>> rfid;

    // Las respuestas que aún esperan, por código de comando.
    QHash<int, std::shared_ptr<NiimbotEspera>> pendientes;
    NiimbotLectorPaquetes lector;

    // Olvida la conexión y hace fallar lo que esperaba respuesta.
    QCoro::Task<> desconectar();
    void onClose() override;

private:
    void limpiarConexion_();
    // El dispositivo y sus características cuando hay un enlace; aquí nunca lo hay.
    std::optional<QString> dispositivo_;
};

} // namespace nuvra
