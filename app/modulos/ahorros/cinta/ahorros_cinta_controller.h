#pragma once

#include "core/network/claves_en_duda.h"
#include "models/ahorro.h"
#include "models/cuenta_cxp.h"
#include "modulos/ahorros/dialogos/dialogo_cuenta_ahorro.h"
#include "modulos/ahorros/dialogos/dialogos_operacion_ahorro.h"
#include "modulos/cintas_saldo/cinta_saldo_controller.h"
#include "modulos/deudas/dialogos/dialogo_elegir_titular.h"

#include <QList>
#include <QPair>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiAhorrosService;

// El subgrupo que recibe un renglón capturado: el elegido si es de captura; si no, el
// primero de captura; sin ninguno, "General".
QString grupoDestinoCapturaAhorro(const std::optional<QString>& seleccionado,
                                  const QStringList& gruposCaptura);
// "Va a" cuando lo tecleado es un monto negativo (el dinero sale hacia esa fuente); si no,
// "Salió de".
QString etiquetaFuenteCapturaAhorro(const QString& texto);

// Los diálogos que abre la cinta de ahorro; las pruebas los cambian.
struct DialogosAhorrosCinta {
    // Los que mandan dinero lo hacen con `guardar` y siguen abiertos si el envío falla.
    std::function<QCoro::Task<std::optional<DatosOperacionAhorro>>(DialogoOperacionAhorro::Datos,
                                                                   DialogoOperacionAhorro::Guardar guardar)>
        operacion;
    std::function<QCoro::Task<std::optional<qint64>>(QString titulo, QList<OpcionTitular>)> elegirTitular;
    std::function<QCoro::Task<std::optional<DatosPagoDeudaAhorro>>(QString nombre, TitularCxp, double saldo,
                                                                   DialogoPagarDeudaAhorro::Guardar guardar)>
        pagarDeuda;
    std::function<QCoro::Task<std::optional<DatosRendimientoAhorro>>(QString nombre,
                                                                     DialogoRendimientoAhorro::Guardar guardar)>
        rendimiento;
    std::function<QCoro::Task<std::optional<DatosTransferenciaAhorro>>(QList<QPair<qint64, QString>>, QString,
                                                                       double, DialogoTransferirAhorro::Guardar guardar)>
        transferir;
    std::function<QCoro::Task<std::optional<Json>>(CuentaAhorro, DialogoCuentaAhorro::Guardar guardar)> cuenta;
    std::function<QCoro::Task<>(CintaAhorro)> pdf;
    std::function<QCoro::Task<>(QString)> whatsApp;
    static DialogosAhorrosCinta reales();
};

using OpcionesAhorrosCinta = OpcionesCintaSaldo;

// La cinta de una cuenta de ahorro. Cada cambio es una petición que contesta con la cinta
// entera, que reemplaza a la de la pantalla; los cambios pasan de uno en uno.
class AhorrosCintaController : public CintaSaldoController<AhorrosCintaController, CintaAhorro> {
    Q_OBJECT
public:
    explicit AhorrosCintaController(OpcionesAhorrosCinta opciones = {});
    ~AhorrosCintaController() override;

    void onInit() override;
    void onClose() override;

    qint64 idAhorro = 0;
    QProperty<QString> fuenteCaptura{QStringLiteral("CAJA")};
    QProperty<QString> textoCapturaActual;

    DialogosAhorrosCinta dialogos;

    QStringList gruposCaptura() const;
    std::optional<QString> grupoSeleccionadoCaptura() const;
    bool puedePagarDeudas() const;

    QCoro::Task<> depositar() { return operacion_(false); }
    QCoro::Task<> retirar() { return operacion_(true); }
    QCoro::Task<> pagarDeuda();
    QCoro::Task<> rendimiento();
    QCoro::Task<> transferir();
    QCoro::Task<> quitarRenglon(RenglonAhorro renglon) {
        return quitarRenglonConfirmado_(std::move(renglon));
    }
    QCoro::Task<> anularOperacion(RenglonAhorro renglon);
    QCoro::Task<> editarCuenta();
    QCoro::Task<> eliminarCuenta();
    QCoro::Task<> compartirWhatsApp();
    QCoro::Task<> pdfEstado() { return generarPdf_(dialogos.pdf); }

protected:
    bool leerRuta_(const QVariantMap& argumentos) override;
    void ponerPasoEmpresa_() override { ponerPaso(PasoEmpresa::ahorrosCinta); }
    QCoro::Task<CintaAhorro> pedirCinta_() override;
    Cambio cambioAgregarRenglon_(const ResultadoCapturaCinta& leido) override;
    Cambio cambioCrearGrupo_(const QString& nombre) override;
    Cambio cambioRenombrarGrupo_(const GrupoAhorro& grupo, const QString& nombre) override;
    Cambio cambioEditarRenglon_(qint64 idMovimiento, const ResultadoCapturaCinta& leido,
                                const QString& fuente) override;
    Cambio cambioQuitarRenglon_(qint64 idMovimiento) override;
    std::optional<QString> fuenteEdicion_(const RenglonAhorro& renglon) const override;
    std::optional<QString> avisoCambio_(const CintaAhorro& nueva) const override { return nueva.aviso; }

private:
    QCoro::Task<> operacion_(bool retiro);
    // Lo que cada diálogo corre al aceptar: el movimiento con su llave.
    QCoro::Task<bool> guardarOperacion_(bool retiro, DatosOperacionAhorro d);
    QCoro::Task<bool> guardarPagoDeuda_(TitularCxp titular, DatosPagoDeudaAhorro d);
    QCoro::Task<bool> guardarRendimiento_(DatosRendimientoAhorro d);
    QCoro::Task<bool> guardarTransferencia_(DatosTransferenciaAhorro d);
    QCoro::Task<bool> guardarCuenta_(Json datos);

    ApiAhorrosService& api_;
    // Las llaves de los movimientos cuyo envío quedó sin respuesta: el mismo movimiento otra
    // vez lleva la misma y el servidor no lo registra dos veces.
    ClavesEnDuda llaves_ = ClavesEnDuda::deSesion(QStringLiteral("ahorro"));
};

} // namespace nuvra
