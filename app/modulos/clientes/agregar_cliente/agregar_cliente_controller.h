#pragma once

#include "core/navigation/app_nav.h"
#include "core/network/claves_en_duda.h"
#include "core/validators/telefono_internacional.h"
#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/cliente.h"
#include "models/resultado_chequeo_rfc_cliente.h"

#include <QProperty>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiClienteService;

struct OpcionesAgregarCliente {
    // El argumento de la ruta y su nombre; sin valor se leen del navegador.
    std::optional<QVariant> argumentos;
    std::optional<QString> rutaActual;
};

// El formulario de un cliente, el mismo para el alta y la edición: identidad y contacto,
// el límite de crédito (que solo cambia el administrador o con un PIN) y los datos para
// facturar, con el público en general, la constancia fiscal y la revisión en las listas del
// SAT. Escribe directo al servidor; sin conexión el guardado falla y lo dice.
class AgregarClienteController : public Controlador {
    Q_OBJECT
public:
    static inline const QString kRfcPublicoGeneral = QStringLiteral("XAXX010101000");
    static inline const QString kRegimenPublicoGeneral = QStringLiteral("616");
    static inline const QString kUsoPublicoGeneral = QStringLiteral("S01");

    explicit AgregarClienteController(OpcionesAgregarCliente opciones = {});
    ~AgregarClienteController() override;

    void onInit() override;
    void onClose() override;

    // --- Campos ---
    TextoEditable nombreCtrl;
    TextoEditable aliasCtrl;
    TextoEditable direccionCtrl;
    TextoEditable telefonoCtrl;
    TextoEditable notasActivasCtrl{QStringLiteral("0")};
    TextoEditable deudaCtrl{QStringLiteral("0")};
    TextoEditable creditoCtrl{QStringLiteral("0")};
    TextoEditable nombreFacturacionCtrl;
    TextoEditable rfcCtrl;
    TextoEditable codigoPostalCtrl;
    TextoEditable emailCtrl;

    // --- Estado ---
    QProperty<QString> nomenclatura;
    QProperty<PaisTelefonoCliente> paisTelefono{PaisTelefonoCliente::mexico};
    QProperty<QString> regimenSeleccionado;
    QProperty<QString> usoCfdiSeleccionado;
    QProperty<bool> esPublicoGeneral{false};
    QProperty<bool> enviarFactura{false};
    QProperty<bool> enviarCotizacion{false};
    QProperty<bool> enviarVenta{false};
    QProperty<std::optional<qint64>> idClienteEdicion;
    QProperty<bool> guardando{false};
    QProperty<bool> importandoConstancia{false};
    QProperty<bool> verificandoSat{false};
    QProperty<std::optional<ResultadoChequeoRfcCliente>> resultadoSat;

    std::optional<Cliente> clienteOriginal;
    bool retornarCliente = false;
    double creditoOriginal = 0;
    std::optional<double> creditoAutorizado;

    // --- Modo y textos ---
    bool esActualizar() const;
    QString tituloAppBar() const;
    QString tituloIntro() const;
    QString descripcionIntro() const;
    QString etiquetaBotonGuardar() const;

    // --- Acciones ---
    QCoro::Task<> guardarCliente();
    void limpiarFormulario();
    QCoro::Task<> abrirWhatsAppCliente();
    void precargarPublicoGeneral();
    QCoro::Task<> verificarDatosFacturacionSat();
    QCoro::Task<> importarDesdeConstanciaFiscal();
    QCoro::Task<> solicitarAutorizacionCredito();

    // --- Piezas puras, para quien las necesite ver ---
    // El registro que mandaría un guardado con este teléfono y este crédito.
    Cliente armarClienteDesdeFormulario(const QString& telefono, double credito) const;
    // La "Idempotency-Key" del alta de ese registro: "cliente", nombre|alias|teléfono|rfc|
    // crédito y la hora, en la forma segura de la cabecera. Mientras no se sepa si el
    // último intento llegó al servidor, la del intento anterior.
    QString crearIdempotencyKey(const Cliente& cliente);
    // El primer error de los datos fiscales tal como están; sin valor si pasan.
    std::optional<QString> validarDatosFiscales() const;
    // El crédito tecleado; 0 cuando no se puede leer.
    double parseCredito() const;
    bool creditoQuedaAutorizado(double valor) const;
    static bool creditoCambia(double a, double b);

    // Cómo se sale del formulario; las pruebas lo cambian por una anotación.
    std::function<void(AppNav::OpcionesFallback)> salir;
    std::function<void()> irARaiz;

Q_SIGNALS:
    // El modo cambió (se cargó un cliente): la pantalla se vuelve a armar.
    void modoCambiado();

private:
    void aplicarArgumentos_(const QVariant& argumentos);
    void cargarClienteParaActualizar_(const Cliente& cliente);
    void sincronizarRfcPublicoGeneral_();
    void aplicarDatosConstancia_(const DatosConstanciaFiscal& datos);
    QCoro::Task<double> creditoParaGuardar_();
    QCoro::Task<> crearEnServidor_(Cliente cliente, QString telefono);
    QCoro::Task<> actualizarEnServidor_(Cliente cliente);
    QCoro::Task<> actualizarCreditoEnServidor_(double credito);
    void avisarFallaGuardado_(const std::exception_ptr& fallo);
    // Después del alta (en línea o guardada en el equipo): a quien la pidió, o al inicio.
    void terminarAlta_(const Cliente& cliente);

    ApiClienteService& api_;
    OpcionesAgregarCliente opciones_;
    ClavesEnDuda claves_ = ClavesEnDuda::deSesion(QStringLiteral("cliente-alta"));
};

} // namespace nuvra
