#pragma once

#include "core/network/claves_en_duda.h"
#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/cuenta_cxp.h"
#include "modulos/ahorros/dialogos/dialogo_adaptable_ahorro.h"
#include "modulos/deudas/dialogos/dialogo_abonar_deuda.h"
#include "modulos/deudas/dialogos/dialogo_elegir_titular.h"

#include <QList>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiCuentasCxpService;
class AppTextfieldRedondeado;
struct EntradaHojaCinta;

enum class FiltroDeudas { todos, proveedores, otros, vencidas };

// "Todos", "Proveedores", "Otros", y "Vencidas" o «Vencidas (3)».
QString textoChipFiltroDeudas(FiltroDeudas filtro, qint64 vencidas);
// El filtro del chip y la búsqueda (ya sin blancos y en minúsculas): el nombre en minúsculas
// o el teléfono tal como está guardado.
bool pasaFiltroDeudas(const TitularCxp& titular, FiltroDeudas filtro, const QString& consulta);
// «Alcanza · sobran $0» o «No alcanza · faltan $250» (lo que me deben contra lo que debo).
struct LecturaPorCobrar {
    bool alcanza = true;
    QString texto;
    // El monto del final, el que va de color.
    QString monto;
};
LecturaPorCobrar lecturaPorCobrar(double porCobrar, double totalPagar);
// «Vencida 2026-03-01» o «Vence 2026-03-01» cuando hay fecha y saldo; si no, vacío.
QString textoVencimientoTitular(const TitularCxp& titular);

struct DatosNuevoAcreedor {
    QString nombre;
    QString telefono;
    QString notas;
};
// Da de alta al acreedor con el diálogo aún abierto; con false el diálogo sigue con lo tecleado.
using GuardarNuevoAcreedor = std::function<QCoro::Task<bool>(DatosNuevoAcreedor)>;

// "Nueva persona o negocio": nombre, teléfono y notas; "Guardar" cierra con los tres textos.
class DialogoNuevoAcreedor : public DialogoAdaptableAhorro {
    Q_OBJECT
public:
    DialogoNuevoAcreedor(QWidget* ventana, int anchoVentana);

private:
    AppTextfieldRedondeado* nombre_ = nullptr;
    AppTextfieldRedondeado* telefono_ = nullptr;
    AppTextfieldRedondeado* notas_ = nullptr;
};

// La hoja "¿A quién le debes?": "Proveedor" solo si se pueden listar.
QList<EntradaHojaCinta> entradasHojaAQuienDebe(bool conProveedor);

// Lo que la lista pregunta al usuario; las pruebas lo cambian.
struct DialogosDeudas {
    // La hoja "¿A quién le debes?": true proveedor, false otra persona o negocio.
    std::function<QCoro::Task<std::optional<bool>>(bool conProveedor)> aQuien;
    std::function<QCoro::Task<std::optional<qint64>>(QString titulo, QList<OpcionTitular>,
                                                     std::optional<QString> textoNuevo)>
        elegirTitular;
    // Nada al cancelar; los textos tal como quedaron. Manda con `guardar` y sigue abierto si
    // el alta falla.
    std::function<QCoro::Task<std::optional<DatosNuevoAcreedor>>(GuardarNuevoAcreedor guardar)> nuevoAcreedor;
    // El diálogo de abono manda con `guardar` y sigue abierto si el envío falla.
    std::function<QCoro::Task<std::optional<DatosAbonoDeuda>>(QString nombre, double saldo, GuardarAbonoDeuda guardar)>
        abonar;
    std::function<QCoro::Task<>(QList<TitularCxp>)> pdf;
    static DialogosDeudas reales();
};

// "/deudas": lo que debe el negocio por titular, con filtros, búsqueda, abonos desde la
// lista y el retiro de un acreedor en ceros (con PIN).
class DeudasController : public Controlador {
    Q_OBJECT
public:
    explicit DeudasController(bool cargarAlIniciar = true);
    ~DeudasController() override;

    void onInit() override;
    void onClose() override;

    QProperty<bool> cargando{false};
    QProperty<std::optional<ResumenCxp>> resumen;
    QProperty<FiltroDeudas> filtro{FiltroDeudas::todos};
    QProperty<QString> busqueda;
    TextoEditable busquedaCtrl;
    // Un abono desde la lista en curso: los "Abonar" de los renglones quedan apagados.
    QProperty<bool> abonando{false};
    // La pantalla montada; sin ella no se pide el PIN.
    QPointer<QWidget> vista;

    DialogosDeudas dialogos;

    QList<TitularCxp> filtrados() const;
    double totalFiltrado() const;
    static bool puedeMutar();
    static bool puedeListarProveedores();
    static bool puedeEliminar(const TitularCxp& titular);

    QCoro::Task<> cargar();
    QCoro::Task<> agregarDeuda();
    QCoro::Task<> abrirCinta(TipoTitularCxp tipo, qint64 idTitular);
    QCoro::Task<> abonar(TitularCxp titular);
    QCoro::Task<bool> eliminarEnCeros(TitularCxp titular);
    void quitarDeLista(const TitularCxp& titular);
    QCoro::Task<> pdfRelacion();
    void regresar();

private:
    QCoro::Task<bool> enviarAbono_(TitularCxp titular, DatosAbonoDeuda abono);
    // El abono con su llave, entregado a la sesión, y su aviso.
    QCoro::Task<> registrarAbono_(TitularCxp titular, DatosAbonoDeuda abono);
    QCoro::Task<std::optional<qint64>> elegirProveedor_();
    QCoro::Task<std::optional<qint64>> elegirAcreedor_();
    QCoro::Task<std::optional<qint64>> crearAcreedor_();
    // Lo que el diálogo de alta corre al aceptar; con el nombre en blanco no da de alta a nadie.
    QCoro::Task<bool> guardarAcreedor_(std::shared_ptr<std::optional<qint64>> creado,
                                       DatosNuevoAcreedor datos);

    bool cargarAlIniciar_ = true;
    ApiCuentasCxpService& api_;
    // Las llaves de los abonos cuyo envío quedó sin respuesta.
    // Las de la sesión: las comparte con la cinta y sobreviven a la pantalla.
    ClavesEnDuda llavesAbono_ = ClavesEnDuda::deSesion(QStringLiteral("cxp-abono"));
};

} // namespace nuvra
