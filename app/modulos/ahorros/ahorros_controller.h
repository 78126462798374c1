#pragma once

#include "core/network/claves_en_duda.h"
#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/ahorro.h"
#include "modulos/ahorros/dialogos/dialogo_cuenta_ahorro.h"
#include "modulos/ahorros/dialogos/dialogos_operacion_ahorro.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiAhorrosService;

// La búsqueda de la lista: el texto sin blancos a los lados y en minúsculas dentro del
// nombre o de las notas (sin quitar acentos; el dueño no se busca).
bool coincideBusquedaAhorro(const CuentaAhorro& cuenta, const QString& consultaMinusculas);
QString consultaBusquedaAhorro(const QString& filtro);

// Los diálogos que abre la lista; las pruebas los cambian.
struct DialogosAhorros {
    // Los dos mandan con `guardar` y siguen abiertos si el envío falla.
    std::function<QCoro::Task<std::optional<Json>>(DialogoCuentaAhorro::Guardar guardar)> nuevaCuenta;
    std::function<QCoro::Task<std::optional<DatosOperacionAhorro>>(DialogoOperacionAhorro::Datos,
                                                                   DialogoOperacionAhorro::Guardar guardar)>
        deposito;
    std::function<QCoro::Task<>(QList<CuentaAhorro>)> pdf;
    static DialogosAhorros reales();
};

// "/ahorros": las cuentas de ahorro con su saldo, la búsqueda, la cuenta nueva y el depósito
// desde un renglón. `ocupado` guarda el alta y el depósito: se revisa al aceptar el diálogo.
class AhorrosController : public Controlador {
    Q_OBJECT
public:
    explicit AhorrosController(bool cargarAlIniciar = true);
    ~AhorrosController() override;

    void onInit() override;
    void onClose() override;

    QProperty<bool> cargando{false};
    QProperty<bool> ocupado{false};
    QProperty<std::optional<ResumenAhorro>> resumen;
    QProperty<QString> filtro;
    TextoEditable busquedaCtrl;

    DialogosAhorros dialogos;

    QList<CuentaAhorro> filtrados() const;
    double totalFiltrado() const;
    static bool puedeMutar();

    QCoro::Task<> cargar();
    QCoro::Task<> nuevaCuenta();
    QCoro::Task<> abrirCinta(qint64 idAhorro);
    QCoro::Task<> depositar(CuentaAhorro cuenta);
    QCoro::Task<> pdfRelacion();
    void regresar();

private:
    // Con otro cambio en curso lo dice y da verdadero.
    bool ocupadoDice_();
    QCoro::Task<bool> enviarDeposito_(CuentaAhorro cuenta, DatosOperacionAhorro deposito);
    // Lo que el diálogo de alta corre al aceptar; `creada` guarda el ahorro nuevo.
    QCoro::Task<bool> guardarCuentaNueva_(std::shared_ptr<std::optional<qint64>> creada, Json datos);
    // El depósito con su llave y el aviso de lo que contestó el servidor.
    QCoro::Task<> registrarDeposito_(CuentaAhorro cuenta, DatosOperacionAhorro deposito);
    bool cargarAlIniciar_ = true;
    ApiAhorrosService& api_;
    // Las llaves de los depósitos cuyo envío quedó sin respuesta: el mismo depósito otra vez
    // lleva la misma y el servidor no lo registra dos veces.
    ClavesEnDuda llaves_ = ClavesEnDuda::deSesion(QStringLiteral("ahorro"));
};

} // namespace nuvra
