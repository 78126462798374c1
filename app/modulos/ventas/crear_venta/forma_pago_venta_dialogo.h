#pragma once

#include "core/ui/app_modal_pantalla_completa.h"
#include "modulos/ventas/models/forma_pago_cobro_venta.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QRadioButton;

namespace nuvra {

class AppTextfieldRedondeado;

struct OpcionesFormaPagoVenta {
    std::optional<QString> aviso{};
    QString claveInicial = QStringLiteral("01");
    QString folioInicial{};
    bool permitirTerminalMp = false;
    QString terminacionInicial{};
    QString tipoCobroInicial{};
    QWidget* context = nullptr;
};

// La forma de pago de una venta: una opción por forma SAT, la terminal si se permite, y el
// folio o la terminación que pide la elegida. Nada si se cancela.
class FormaPagoVentaDialogo {
public:
    FormaPagoVentaDialogo() = delete;

    static constexpr const char* kIdTerminal = "MP";

    static QCoro::Task<std::optional<FormaPagoCobroVenta>> mostrar(OpcionesFormaPagoVenta opciones = {});
    // La opción con que abre: el depósito por su tipo de cobro, si no la de su forma SAT.
    static QString idOpcionInicial(const QString& claveInicial, const QString& tipoCobroInicial);
    static ConstructorContenidoModal contenido(const OpcionesFormaPagoVenta& opciones);
    static ConstructorAccionesModal acciones();
};

// El cuerpo del diálogo; llama a onConfirmar con el resultado de "Continuar".
class FormaPagoVentaCuerpo : public QWidget {
    Q_OBJECT
public:
    FormaPagoVentaCuerpo(const OpcionesFormaPagoVenta& opciones,
                         std::function<void(const FormaPagoCobroVenta&)> onConfirmar, QWidget* parent = nullptr);

    const QString& idOpcion() const { return idOpcion_; }
    void elegir(const QString& id);
    void confirmar();

private:
    void mostrarCampos();

    std::function<void(const FormaPagoCobroVenta&)> onConfirmar_;
    QString idOpcion_;
    QList<QRadioButton*> radios_;
    AppTextfieldRedondeado* folio_ = nullptr;
    AppTextfieldRedondeado* terminacion_ = nullptr;
    QString errorTerminacion_;
};

enum class SalidaComprobanteCredito { ticket, carta, ambos, masTarde };

// Qué documento se le da al cliente tras una venta a crédito; nada si se cierra.
class SalidaComprobanteCreditoDialogo {
public:
    SalidaComprobanteCreditoDialogo() = delete;

    static QCoro::Task<std::optional<SalidaComprobanteCredito>> mostrar(QWidget* context = nullptr);
    static ConstructorContenidoModal contenido();
    static ConstructorAccionesModal acciones();
};

} // namespace nuvra
