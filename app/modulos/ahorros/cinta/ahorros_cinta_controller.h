#pragma once

#include "core/network/claves_en_duda.h"
#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/ahorro.h"
#include "models/cuenta_cxp.h"
#include "modulos/ahorros/cinta/cinta_ahorro_comun.h"
#include "modulos/ahorros/dialogos/dialogos_operacion_ahorro.h"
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
    std::function<QCoro::Task<std::optional<DatosOperacionAhorro>>(DialogoOperacionAhorro::Datos)> operacion;
    std::function<QCoro::Task<std::optional<qint64>>(QString titulo, QList<OpcionTitular>)> elegirTitular;
    std::function<QCoro::Task<std::optional<DatosPagoDeudaAhorro>>(QString nombre, TitularCxp, double saldo)>
        pagarDeuda;
    std::function<QCoro::Task<std::optional<DatosRendimientoAhorro>>(QString nombre)> rendimiento;
    std::function<QCoro::Task<std::optional<DatosTransferenciaAhorro>>(QList<QPair<qint64, QString>>, QString,
                                                                       double)>
        transferir;
    std::function<QCoro::Task<std::optional<Json>>(CuentaAhorro)> cuenta;
    std::function<QCoro::Task<>(CintaAhorro)> pdf;
    std::function<QCoro::Task<>(QString)> whatsApp;
    static DialogosAhorrosCinta reales();
};

struct OpcionesAhorrosCinta {
    // Los argumentos de la ruta; sin valor, los de la ruta de arriba del navegador.
    std::optional<QVariant> argumentos{};
    bool cargarAlIniciar = true;
};

// La cinta de una cuenta de ahorro. Cada cambio es una petición que contesta con la cinta
// entera, que reemplaza a la de la pantalla; los cambios pasan de uno en uno.
class AhorrosCintaController : public Controlador {
    Q_OBJECT
public:
    explicit AhorrosCintaController(OpcionesAhorrosCinta opciones = {});
    ~AhorrosCintaController() override;

    void onInit() override;
    void onClose() override;

    qint64 idAhorro = 0;
    QProperty<std::optional<CintaAhorro>> cinta;
    QProperty<bool> cargando{false};
    QProperty<bool> ocupado{false};
    QProperty<std::optional<QString>> grupoSeleccionado;
    QProperty<QString> fuenteCaptura{QStringLiteral("CAJA")};
    QProperty<QString> textoCapturaActual;
    TextoEditable campoCaptura;

    DialogosAhorrosCinta dialogos;
    PreguntasCinta preguntas;

    QList<GrupoAhorro> grupos() const;
    QStringList gruposCaptura() const;
    QList<GrupoAhorro> gruposVisibles() const;
    std::optional<QString> grupoSeleccionadoCaptura() const;
    bool puedeMutar() const;
    bool puedePagarDeudas() const;

    QCoro::Task<> cargar();
    QCoro::Task<> agregarRenglon();
    QCoro::Task<> depositar() { return operacion_(false); }
    QCoro::Task<> retirar() { return operacion_(true); }
    QCoro::Task<> pagarDeuda();
    QCoro::Task<> rendimiento();
    QCoro::Task<> transferir();
    QCoro::Task<> nuevoSubgrupo();
    QCoro::Task<> renombrarGrupo(GrupoAhorro grupo);
    QCoro::Task<> editarRenglon(RenglonAhorro renglon);
    QCoro::Task<> quitarRenglon(RenglonAhorro renglon);
    QCoro::Task<> anularOperacion(RenglonAhorro renglon);
    void abrirComprobante(const ComprobanteCxp& comprobante);
    QCoro::Task<> editarCuenta();
    QCoro::Task<> eliminarCuenta();
    void copiar();
    QCoro::Task<> compartirWhatsApp();
    QCoro::Task<> pdfEstado();
    void regresar();

Q_SIGNALS:
    // El campo de captura vuelve a tomar el foco (tras un renglón agregado).
    void focoCapturaPedido();

private:
    QCoro::Task<> operacion_(bool retiro);
    QCoro::Task<bool> ejecutar_(std::function<QCoro::Task<CintaAhorro>()> cambio,
                                std::optional<QString> ok = {});
    void aplicar_(const CintaAhorro& nueva);
    bool vivo_() const;

    OpcionesAhorrosCinta opciones_;
    ApiAhorrosService& api_;
    // Las llaves de los movimientos cuyo envío quedó sin respuesta: el mismo movimiento otra
    // vez lleva la misma y el servidor no lo registra dos veces.
    ClavesEnDuda llaves_;
};

} // namespace nuvra
