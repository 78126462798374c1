#pragma once

#include "core/ui/avisar_fallo.h"
#include "marco/controlador.h"
#include "modulos/mercadopago_config/models/mercadopago_models.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Los ajustes de la terminal de tarjetas de la empresa: credenciales, cobro activo y las
// terminales Point de la cuenta. Todo lo guarda el servidor; aquí no queda nada.
//
// El token y la clave secreta que se teclean viven solo en los dos campos de este
// controlador: no se anotan, no van a las preferencias, la cola ni la caché, y tras
// guardar los campos quedan con las formas enmascaradas de la respuesta.
class MercadoPagoConfigController : public Controlador {
    Q_OBJECT
public:
    QProperty<QString> accessToken;
    QProperty<QString> webhookSecret;
    QProperty<bool> cargando{true};
    QProperty<bool> guardando{false};
    QProperty<bool> buscando{false};
    QProperty<bool> activo{false};
    QProperty<bool> modoPrueba{false};
    QProperty<bool> cifradoDisponible{true};
    QProperty<bool> secretosIlegibles{false};
    QProperty<bool> configurado{false};
    QProperty<QString> estado;
    QProperty<QList<TerminalMp>> terminales;
    QProperty<QString> terminalEnCambio;

    void onInit() override;
    void onClose() override;

    // La dirección a la que Mercado Pago manda sus avisos de pago.
    static QString urlWebhook();

    QCoro::Task<> cargar();
    QCoro::Task<> guardar();
    QCoro::Task<> buscarTerminales();
    QCoro::Task<> cambiarModo(TerminalMp terminal, bool pdv);
    QCoro::Task<> guardarAlias(TerminalMp terminal, QString alias);
    QCoro::Task<> cambiarActiva(TerminalMp terminal, bool activa);

private:
    QCoro::Task<> operarTerminal_(TerminalMp terminal, std::function<QCoro::Task<>()> operacion);
    // La operación y la configuración que queda tras ella, en un solo trabajo.
    QCoro::Task<std::optional<ConfigMercadoPago>> operarYReleer_(std::function<QCoro::Task<>()> operacion);
    void aplicar_(const std::optional<ConfigMercadoPago>& config);
    // El texto de una falla, sin rastro de lo tecleado en los campos secretos.
    QString error_(std::exception_ptr fallo) const;
    // El aviso de una falla, con los secretos tecleados tapados.
    ComoAvisarFallo avisoFalla_(const QString& titulo) const;
    QString taparSecretos_(QString texto) const;
};

} // namespace nuvra
