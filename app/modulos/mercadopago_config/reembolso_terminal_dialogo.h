#pragma once

#include "core/ui/dialogo_tarjeta.h"
#include "modulos/mercadopago_config/intentos_terminal_mp.h"
#include "modulos/mercadopago_config/models/mercadopago_models.h"

#include <QPointer>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QPushButton;

namespace nuvra {

class AppTextfieldRedondeado;
class IndicadorCircular;

// Devuelve a la tarjeta del cliente, por el servidor, hasta lo que el cobro aún permite.
// Un reembolso cuyo resultado no se supo (tiempo agotado, conexión caída, error 5xx, 409 aún
// en proceso) deja su clave y su monto guardados con el cobro (IntentosTerminalMp), también
// al cerrar el diálogo o el programa: el siguiente intento, de este diálogo o de otro, repite
// ese monto con esa clave y el servidor no devuelve dos veces. Mientras tanto no se manda
// otro monto. Un reembolso hecho o un rechazo firme (4xx) olvidan la clave.
class ReembolsoTerminalDialogo : public DialogoTarjeta {
    Q_OBJECT
public:
    // Sin ventana donde abrirlo, nada al momento.
    static QCoro::Task<std::optional<CobroTerminal>> mostrar(QString mensaje, qint64 idPagoTerminal,
                                                             double montoDisponible, double montoSugerido);
    // Tras cancelar una venta cobrada en la terminal: ofrece el reembolso sugerido cuando
    // queda algo por devolver, y espera a que se cierre el diálogo.
    static QCoro::Task<> ofrecerSugerido(std::optional<ReembolsoTerminalSugerido> sugerido);
    static QString mensajeSugerido(const ReembolsoTerminalSugerido& sugerido);

    ReembolsoTerminalDialogo(QWidget* ventana, QString mensaje, qint64 idPagoTerminal, double montoDisponible,
                             double montoSugerido);

    bool enviando() const { return enviando_; }
    AppTextfieldRedondeado* campoMonto() const { return campo_; }
    // "Reembolsar".
    void reembolsar();

    void reject() override;

protected:
    void mousePressEvent(QMouseEvent* evento) override;

private:
    QCoro::Task<> enviar_(double monto);
    void ponerEnviando_(bool enviando);

    qint64 idPagoTerminal_;
    double disponible_;
    bool enviando_ = false;
    QString asunto_;
    AppTextfieldRedondeado* campo_ = nullptr;
    QPushButton* noReembolsar_ = nullptr;
    QPushButton* reembolsar_ = nullptr;
    IndicadorCircular* girando_ = nullptr;
};

} // namespace nuvra
