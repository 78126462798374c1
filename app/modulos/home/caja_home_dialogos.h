#pragma once

#include "core/ui/dialogo_tarjeta.h"
#include "models/corte_caja.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

namespace nuvra {

class AppTextfieldRedondeado;
class HomeController;

// La entrega de dinero del usuario: carga sus cifras, pide monto, reserva, detalle y
// observaciones y registra la entrega. Se abre desde el resumen de las ventas del periodo.
QCoro::Task<> mostrarDialogEntregarDinero(HomeController& controller, QWidget* contexto);

// El corte de la caja del equipo: carga las cifras y la vista previa del corte, pide
// confirmación, corta y abre el PDF del corte.
QCoro::Task<> mostrarDialogRealizarCorte(HomeController& controller, QWidget* contexto);

// El diálogo "Entregar dinero". Se cierra con true al registrar; Cancelar, Esc o un toque
// fuera lo cierran sin valor.
class EntregarDineroDialogo : public DialogoTarjeta {
    Q_OBJECT
public:
    EntregarDineroDialogo(QWidget* ventana, HomeController& controller);

    // El monto que se pre-llena: lo pendiente con dos decimales, o "0".
    static QString montoInicial(double pendiente);
    // Lo que escribe "Todo": lo pendiente menos la reserva, o "0.00".
    static QString montoTodo(double pendiente, double reserva);

    AppTextfieldRedondeado* campoMonto() const { return monto_; }
    AppTextfieldRedondeado* campoReserva() const { return reserva_; }
    AppTextfieldRedondeado* campoDetalle() const { return detalle_; }
    AppTextfieldRedondeado* campoObservaciones() const { return observaciones_; }
    void registrar();

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    HomeController& c_;
    AppTextfieldRedondeado* monto_ = nullptr;
    AppTextfieldRedondeado* reserva_ = nullptr;
    AppTextfieldRedondeado* detalle_ = nullptr;
    AppTextfieldRedondeado* observaciones_ = nullptr;
};

// Las cifras del equipo que muestra el diálogo del corte, tomadas al armarlo.
struct CifrasCorteCaja {
    double contado = 0;
    double credito = 0;
    double abonos = 0;
    double real = 0;
    double entregado = 0;
    double reserva = 0;
    double pagosDeuda = 0;
    double ahorro = 0;
    double pendiente = 0;
    qint64 documentos = 0;
    QList<CajaUsuarioResumen> porUsuario;

    // Sin caja del equipo todo es 0, menos lo real, que sale del contado y los abonos.
    static CifrasCorteCaja de(const HomeController& controller);
};

// Las líneas de texto del diálogo del corte, en orden, por secciones.
struct LineasCorteCaja {
    QStringList cifras;
    // Vacías sin vista previa de terminal.
    QStringList terminal;
    QStringList usuarios;

    // La vista previa cuenta solo con total o comisión de terminal por encima de 0.004.
    static LineasCorteCaja de(const CifrasCorteCaja& cifras, const std::optional<CorteCaja>& previa);
};

// El diálogo "Realizar corte"; se cierra con true al confirmar.
class RealizarCorteDialogo : public DialogoTarjeta {
    Q_OBJECT
public:
    RealizarCorteDialogo(QWidget* ventana, const LineasCorteCaja& lineas, bool confirmarHabilitado);

    QPushButton* botonConfirmar() const { return confirmar_; }

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    QPushButton* confirmar_ = nullptr;
};

} // namespace nuvra
