#pragma once

#include "marco/controlador.h"
#include "models/pedido_proveedor.h"
#include "modulos/reportes/dinero/reportes_dinero_borrador.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiReportesService;
class TextoEditable;

// "Dinero e IA": el chat de preguntas al negocio, el reorden y las anomalías. Todo lo
// calcula el servidor; aquí se guarda tal como llega y se devuelve donde se pide.
class ReportesDineroController : public Controlador {
    Q_OBJECT
public:
    ReportesDineroController();
    ~ReportesDineroController() override;

    void onInit() override;
    void onClose() override;

    TextoEditable& pregunta() { return *pregunta_; }

    QProperty<bool> consultandoNl{false};
    QProperty<bool> trabajandoReorden{false};
    QProperty<bool> cargandoAnomalias{false};
    QProperty<QString> error;
    QProperty<QString> resumenNl;
    QProperty<std::optional<Json>> datosNl;
    QProperty<QList<MensajeChatNl>> mensajesNl;
    QProperty<QList<Json>> lineasReorden;
    QProperty<double> capitalReorden{0};
    QProperty<QString> textoPedido;
    QProperty<QList<Json>> alertas;
    QProperty<QString> resumenAnomaliasIa;
    QProperty<int> indicePestana{0};

    QCoro::Task<> consultarNl();
    QCoro::Task<> enviarEjemplo(QString texto);
    void vaciarChatNl();

    ReportesDineroBorradorDatos exportarBorradorPendiente() const;
    void aplicarBorradorPendiente(const ReportesDineroBorradorDatos& borrador);
    // El subtítulo de la tarea pendiente que deja este borrador.
    static QString subtituloPendiente(const ReportesDineroBorradorDatos& borrador);

    QCoro::Task<> cargarReorden();
    QCoro::Task<> redactarPedido();
    QCoro::Task<> crearPedidoDesdeProyeccion();
    QCoro::Task<> cargarAnomalias(bool conIa);

    // Las líneas del pedido: id cortado a entero y cantidad sin redondear; las que no
    // tienen id ni cantidad positivos se omiten. Lanza ErrorFormato con un valor presente
    // que no es número.
    static QList<LineaNuevaPedido> lineasPedidoDesdeProyeccion(const QList<Json>& lineas);

Q_SIGNALS:
    // La pantalla lleva el chat hasta el final con su animación.
    void scrollAlFinalPedido();

private:
    void agregarMensaje_(const QString& rol, const QString& texto);
    QCoro::Task<> intentarRestaurarPendiente_();

    ApiReportesService* api_ = nullptr;
    TextoEditable* pregunta_;
};

} // namespace nuvra
