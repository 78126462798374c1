#pragma once

#include "core/network/claves_en_duda.h"
#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/cuenta_cxp.h"
#include "modulos/ahorros/cinta/cinta_ahorro_comun.h"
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
    std::function<QCoro::Task<std::optional<DatosAbonoDeuda>>(
        QString nombre, double saldo, QStringList grupos, std::optional<QString> grupoInicial)>
        abonar;
    std::function<QCoro::Task<std::optional<QDate>>(QWidget* contexto, QDate minimo, QDate maximo,
                                                    QDate inicial, QString ayuda)>
        fecha;
    std::function<QCoro::Task<>(CintaCxp)> pdf;
    std::function<QCoro::Task<>(QString telefono, QString texto)> whatsAppTelefono;
    std::function<QCoro::Task<>(QString texto)> whatsApp;
    static DialogosDeudasCinta reales();
};

struct OpcionesDeudasCinta {
    std::optional<QVariant> argumentos{};
    bool cargarAlIniciar = true;
};

// La cinta de deuda de un proveedor o de otro acreedor, con sus subgrupos y fechas de pago.
// Como la de ahorro: cada cambio contesta con la cinta entera y pasan de uno en uno.
class DeudasCintaController : public Controlador {
    Q_OBJECT
public:
    explicit DeudasCintaController(OpcionesDeudasCinta opciones = {});
    ~DeudasCintaController() override;

    void onInit() override;
    void onClose() override;

    TipoTitularCxp tipo = TipoTitularCxp::acreedor;
    qint64 idTitular = 0;
    QProperty<std::optional<CintaCxp>> cinta;
    QProperty<bool> cargando{false};
    QProperty<bool> ocupado{false};
    QProperty<std::optional<QString>> grupoSeleccionado;
    TextoEditable campoCaptura;

    DialogosDeudasCinta dialogos;
    PreguntasCinta preguntas;

    QList<GrupoCxp> grupos() const;
    QList<GrupoCxp> gruposVisibles() const;
    QStringList gruposCaptura() const;
    // El subgrupo que recibe un renglón capturado.
    QString grupoDestinoCaptura() const;
    bool puedeMutar() const;

    QCoro::Task<> cargar();
    QCoro::Task<> nuevoSubgrupo();
    QCoro::Task<> renombrarGrupo(GrupoCxp grupo);
    QCoro::Task<> fijarVencimiento(GrupoCxp grupo, QWidget* contexto = nullptr);
    QCoro::Task<> quitarVencimiento(GrupoCxp grupo);
    QCoro::Task<> agregarRenglon();
    QCoro::Task<> editarRenglon(RenglonCxp renglon);
    QCoro::Task<> ocultarRenglon(RenglonCxp renglon);
    QCoro::Task<> abonar();
    QCoro::Task<> anularAbono(RenglonCxp renglon);
    void abrirComprobante(const ComprobanteCxp& comprobante);
    QCoro::Task<> compartirWhatsApp();
    void copiar();
    QCoro::Task<> pdfEstadoCuenta();
    void regresar();

Q_SIGNALS:
    void focoCapturaPedido();

private:
    QCoro::Task<bool> ejecutar_(std::function<QCoro::Task<CintaCxp>()> cambio,
                                std::optional<QString> ok = {});
    void aplicar_(const CintaCxp& nueva);

    OpcionesDeudasCinta opciones_;
    ApiCuentasCxpService& api_;
    // Las llaves de los abonos cuyo envío quedó sin respuesta: el mismo abono otra vez lleva la
    // misma y el servidor no lo registra dos veces.
    ClavesEnDuda llavesAbono_;
};

} // namespace nuvra
