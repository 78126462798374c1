#pragma once

#include "core/network/claves_en_duda.h"
#include "models/cuenta_cxp.h"
#include "modulos/cintas_saldo/cinta_saldo_controller.h"
#include "modulos/deudas/dialogos/dialogo_abonar_deuda.h"

#include <QDate>
#include <QList>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiCuentasCxpService;

// "pagos", "compras" y "ajustes" (en minúsculas) son del sistema: no reciben capturas ni
// abonos y no se renombran.
bool esGrupoReservadoCxp(const QString& nombre);

// Los diálogos que abre la cinta de deudas; las pruebas los cambian.
struct DialogosDeudasCinta {
    // El diálogo de abono manda con `guardar` y sigue abierto si el envío falla.
    std::function<QCoro::Task<std::optional<DatosAbonoDeuda>>(QString nombre, double saldo, QStringList grupos,
                                                              std::optional<QString> grupoInicial,
                                                              GuardarAbonoDeuda guardar)>
        abonar;
    std::function<QCoro::Task<std::optional<QDate>>(QWidget* contexto, QDate minimo, QDate maximo,
                                                    QDate inicial, QString ayuda)>
        fecha;
    std::function<QCoro::Task<>(CintaCxp)> pdf;
    std::function<QCoro::Task<>(QString telefono, QString texto)> whatsAppTelefono;
    std::function<QCoro::Task<>(QString texto)> whatsApp;
    static DialogosDeudasCinta reales();
};

using OpcionesDeudasCinta = OpcionesCintaSaldo;

// La cinta de deuda de un proveedor o de otro acreedor, con sus subgrupos y fechas de pago.
// Como la de ahorro: cada cambio contesta con la cinta entera y pasan de uno en uno.
class DeudasCintaController : public CintaSaldoController<DeudasCintaController, CintaCxp> {
    Q_OBJECT
public:
    explicit DeudasCintaController(OpcionesDeudasCinta opciones = {});
    ~DeudasCintaController() override;

    TipoTitularCxp tipo = TipoTitularCxp::acreedor;
    qint64 idTitular = 0;

    DialogosDeudasCinta dialogos;

    QStringList gruposCaptura() const;
    // El subgrupo que recibe un renglón capturado.
    QString grupoDestinoCaptura() const;

    QCoro::Task<> fijarVencimiento(GrupoCxp grupo, QWidget* contexto = nullptr);
    QCoro::Task<> quitarVencimiento(GrupoCxp grupo);
    QCoro::Task<> ocultarRenglon(RenglonCxp renglon) { return quitarRenglonConfirmado_(std::move(renglon)); }
    QCoro::Task<> abonar();
    QCoro::Task<> anularAbono(RenglonCxp renglon);
    QCoro::Task<> compartirWhatsApp();
    QCoro::Task<> pdfEstadoCuenta() { return generarPdf_(dialogos.pdf); }

protected:
    bool leerRuta_(const QVariantMap& argumentos) override;
    void ponerPasoEmpresa_() override { ponerPaso(PasoEmpresa::deudasCinta); }
    QCoro::Task<CintaCxp> pedirCinta_() override;
    Cambio cambioAgregarRenglon_(const ResultadoCapturaCinta& leido) override;
    Cambio cambioCrearGrupo_(const QString& nombre) override;
    Cambio cambioRenombrarGrupo_(const GrupoCxp& grupo, const QString& nombre) override;
    Cambio cambioEditarRenglon_(qint64 idMovimiento, const ResultadoCapturaCinta& leido,
                                const QString& fuente) override;
    Cambio cambioQuitarRenglon_(qint64 idMovimiento) override;

private:
    // Lo que el diálogo de abono corre al aceptar: el abono con su llave.
    QCoro::Task<bool> guardarAbono_(DatosAbonoDeuda d);

    ApiCuentasCxpService& api_;
    // Las llaves de los abonos cuyo envío quedó sin respuesta: el mismo abono otra vez lleva la
    // misma y el servidor no lo registra dos veces.
    // Las de la sesión: las comparte con la lista de deudas y sobreviven a la pantalla.
    ClavesEnDuda llavesAbono_ = ClavesEnDuda::deSesion(QStringLiteral("cxp-abono"));
};

} // namespace nuvra
