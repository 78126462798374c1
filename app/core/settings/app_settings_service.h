#pragma once

#include "core/impresion/config_etiqueta.h"
#include "core/settings/modo_tema.h"
#include "marco/controlador.h"
#include "marco/json/json_fwd.h"

#include <QProperty>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Los dieciséis datos de la empresa activa que guarda guardarDatosEmpresa, por nombre:
//     ajustes.guardarDatosEmpresa({.nombre = n, .telefono = t});
struct DatosEmpresaPreferencias {
    QString nombre{};
    QString direccion{};
    QString telefono{};
    QString email{};
    QString web{};
    QString logoUrl{};
    QString bancoNormal{};
    QString titularNormal{};
    QString clabeNormal{};
    QString cuentaNormal{};
    QString rfcNormal{};
    QString bancoFiscal{};
    QString titularFiscal{};
    QString clabeFiscal{};
    QString cuentaFiscal{};
    QString rfcFiscal{};
};

// Los datos del cabezal que se quieren cambiar; los que quedan vacíos no se tocan.
struct CambioCabezaImpresora {
    std::optional<QString> familia{};
    std::optional<int> densidad{};
    std::optional<int> velocidad{};
};

// Todos los ajustes del usuario y del equipo como valores observables. Se leen del
// almacén de preferencias una vez al arrancar (restaurarPreferencias) y cada cambio
// local pasa por su setter, que escribe su clave "app." en el acto. Un setter no atrapa
// nada: si el almacén falla, el observable ya tiene el valor nuevo y el error llega al
// que llamó, sin escribir las claves siguientes.
//
// Los ajustes que viajan con el usuario programan, al cambiar, una subida de sus
// preferencias medio segundo después del último cambio; la subida en sí la hace la
// sesión al recibir subidaPreferenciasSolicitada().
//
// Los colores de las tarjetas del historial son ARGB de 32 bits.
class AppSettingsService : public Servicio {
    Q_OBJECT
public:
    explicit AppSettingsService(QObject* parent = nullptr);
    ~AppSettingsService() override;

    // Nombre de empresa cuando no hay uno guardado o se guarda uno en blanco.
    static QString nombreEmpresaPorOmision();

    // --- Apariencia, compartir, PDF, ticket y visibilidad en artículos ---
    QProperty<ModoTema> modoTema;
    QProperty<bool> compartirMostrarDisponibilidad;
    QProperty<bool> compartirMostrarDescripcion;
    QProperty<bool> compartirAdjuntarImagen;
    QProperty<bool> pdfConImagenesProductos;
    QProperty<bool> ticketMostrarLogoYDatosEmpresa;
    // Siempre la negación de ocultarCostoCompraDetalleArticulo (enlazada a ella).
    QProperty<bool> mostrarCostoCompraDetalleArticulo;
    QProperty<bool> mostrarClaveProveedorEnApp;
    QProperty<bool> ocultarCostoCompraDetalleArticulo;
    QProperty<bool> verSkuProveedorArticulos;
    QProperty<bool> verNotasInternasArticulos;
    QProperty<bool> verUrlWebArticulos;
    QProperty<bool> verPrecioCompraArticulos;

    // --- Impresora de tickets e impresoras del sistema ---
    QProperty<QString> impresoraTipo;
    QProperty<QString> impresoraSistemaTicketUrl;
    QProperty<QString> impresoraSistemaTicketNombre;
    QProperty<QString> impresoraSistemaHojaUrl;
    QProperty<QString> impresoraSistemaHojaNombre;
    QProperty<QString> impresoraSistemaEtiquetaUrl;
    QProperty<QString> impresoraSistemaEtiquetaNombre;
    QProperty<bool> impresoraAbrirCajon;
    // Sin valor: el usuario no ha elegido (ver autocorteEfectivo).
    QProperty<std::optional<bool>> impresoraAutocorte;
    QProperty<double> impresoraMargenIzqMm;
    QProperty<double> impresoraMargenDerMm;
    QProperty<int> impresoraIntensidad;
    QProperty<bool> ticketNegritas;
    QProperty<QString> cabezaFamilia;
    QProperty<int> cabezaDensidad;
    QProperty<int> cabezaVelocidad;
    QProperty<bool> impresoraEngrosar;
    QProperty<bool> impresoraWindowsDirecto;
    QProperty<QString> impresoraIp;
    QProperty<int> impresoraPuerto;
    QProperty<bool> impresoraAutoConectar;
    QProperty<int> impresoraAnchoMm;
    QProperty<QString> impresoraNombre;
    QProperty<QString> impresoraDireccion;
    QProperty<QString> impresoraDriverPerfil;

    // --- Lector de códigos y etiquetas ---
    QProperty<QString> lectorCodigo;
    QProperty<ConfigImpresoraEtiquetas> configEtiquetas;
    QProperty<bool> etiquetasAlGuardarIngreso;

    // --- Datos de la empresa ---
    QProperty<QString> empresaNombre;
    QProperty<QString> empresaDireccion;
    QProperty<QString> empresaTelefono;
    QProperty<QString> empresaEmail;
    QProperty<QString> empresaWeb;
    QProperty<QString> empresaLogoUrl;
    QProperty<QString> empresaBancoNormal;
    QProperty<QString> empresaTitularNormal;
    QProperty<QString> empresaClabeNormal;
    QProperty<QString> empresaCuentaNormal;
    QProperty<QString> empresaRfcNormal;
    QProperty<QString> empresaBancoFiscal;
    QProperty<QString> empresaTitularFiscal;
    QProperty<QString> empresaClabeFiscal;
    QProperty<QString> empresaCuentaFiscal;
    QProperty<QString> empresaRfcFiscal;

    // --- Pie de las cotizaciones ---
    QProperty<QString> pieFacturaCotizacion;
    QProperty<QString> pieAdvertenciaCotizacion;
    QProperty<QString> pieValidezCotizacion;
    QProperty<QString> pieAnticipoCotizacion;
    QProperty<QString> pieEntregaCotizacion;
    QProperty<QStringList> pieLineasAzules;

    // --- Colores de las tarjetas del historial de ventas (ARGB) ---
    QProperty<quint32> historialTarjetaCotizacionArgb;
    QProperty<quint32> historialTarjetaVentaCreditoArgb;
    QProperty<quint32> historialTarjetaVentaContadoArgb;
    QProperty<quint32> historialTarjetaVentaFacturadaArgb;
    QProperty<quint32> historialTarjetaCanceladaArgb;
    QProperty<quint32> historialTarjetaUnidaArgb;
    QProperty<quint32> historialTarjetaFacturaCanceladaArgb;

    // --- Lista de artículos ---
    QProperty<bool> vistaCompactaArticulos;
    QProperty<bool> feedbackEscanerArticulos;

    // --- Avisos de la agenda ---
    QProperty<QString> tonoNotificacionesAgenda;
    QProperty<QString> tonoPersonalizadoPath;
    QProperty<QString> tonoPersonalizadoNombre;
    QProperty<bool> vibrarNotificacionesAgenda;

    // Lee el almacén una vez, repara lo guardado (normalización y migración de colores)
    // y pone cada observable. Solo reescribe los colores que cambiaron.
    void restaurarPreferencias();

    void onInit() override;
    void onClose() override;

    // Las 29 preferencias que viajan con el usuario, en su orden.
    Json serializarPreferenciasUsuario() const;
    // Pone encima de las locales la copia del usuario que bajó del servidor. Cada clave
    // ausente o con un valor que no sirve deja su ajuste como estaba; lo aplicado no
    // vuelve a subirse.
    void aplicarPreferenciasRemotas(const Json& preferencias);
    // Tras iniciar o validar la sesión: baja la copia del usuario y la aplica, o sube la
    // local cuando el usuario aún no tiene una. Los fallos se callan: lo local sigue.
    QCoro::Task<> sincronizarPreferenciasConServidor();

    // --- Setters: al volver, el almacén ya está escrito ---
    void guardarModoTema(ModoTema modo);
    void guardarCompartirMostrarDisponibilidad(bool valor);
    void guardarCompartirMostrarDescripcion(bool valor);
    void guardarCompartirAdjuntarImagen(bool valor);
    void guardarPdfConImagenesProductos(bool valor);
    void guardarVerSkuProveedorArticulos(bool valor);
    void guardarVerNotasInternasArticulos(bool valor);
    void guardarVerUrlWebArticulos(bool valor);
    void guardarVerPrecioCompraArticulos(bool valor);
    void guardarVistaCompactaArticulos(bool valor);
    void guardarHistorialColorCotizacion(quint32 argb);
    void guardarHistorialColorVentaCredito(quint32 argb);
    void guardarHistorialColorVentaContado(quint32 argb);
    void guardarHistorialColorVentaFacturada(quint32 argb);
    void guardarHistorialColorCancelada(quint32 argb);
    void guardarHistorialColorUnida(quint32 argb);
    void guardarHistorialColorFacturaCancelada(quint32 argb);
    void restaurarHistorialColoresTarjetaPorDefecto();
    void guardarPieCotizacion(const QString& advertencia, const QString& factura, const QStringList& lineas);
    void guardarDatosEmpresa(const DatosEmpresaPreferencias& datos);
    void guardarImpresoraTipo(const QString& tipo);
    void guardarImpresoraSistemaTicket(const QString& nombre, const QString& url);
    void guardarImpresoraSistemaHoja(const QString& nombre, const QString& url);
    void guardarImpresoraSistemaEtiqueta(const QString& nombre, const QString& url);
    void guardarImpresoraAbrirCajon(bool valor);
    void guardarImpresoraAutocorte(bool valor);
    void guardarImpresoraMargenes(double izquierdoMm, double derechoMm);
    void guardarImpresoraIntensidad(int nivel);
    void guardarTicketNegritas(bool valor);
    void guardarCabezaImpresora(const CambioCabezaImpresora& cambio);
    void guardarImpresoraEngrosar(bool valor);
    void guardarImpresoraWindowsDirecto(bool valor);
    void guardarImpresoraRed(const QString& ip, int puerto);
    void guardarImpresoraAutoConectar(bool valor);
    void guardarImpresoraAnchoMm(int anchoMm);
    void limpiarImpresoraSeleccionada();
    void guardarImpresoraDriverPerfil(const QString& perfil);
    void guardarLectorCodigo(const QString& lector);
    void guardarConfigEtiquetas(const ConfigImpresoraEtiquetas& config);
    void guardarEtiquetasAlGuardarIngreso(bool valor);

Q_SIGNALS:
    // Es momento de subir las preferencias del usuario (serializarPreferenciasUsuario)
    // si hay sesión.
    void subidaPreferenciasSolicitada();

protected:
    // Mientras vive, los cambios no programan subida: lo que llega del servidor no se
    // devuelve al servidor. Quita la marca al salir, también si sale una excepción.
    class AplicandoPreferenciasRemotas {
    public:
        explicit AplicandoPreferenciasRemotas(AppSettingsService& s)
            : s_(s) {
            s_.aplicandoRemotas_ = true;
        }
        ~AplicandoPreferenciasRemotas() { s_.aplicandoRemotas_ = false; }
        AplicandoPreferenciasRemotas(const AplicandoPreferenciasRemotas&) = delete;
        AplicandoPreferenciasRemotas& operator=(const AplicandoPreferenciasRemotas&) = delete;

    private:
        AppSettingsService& s_;
    };

private:
    void programarSubidaPreferencias_();
    void subirPreferenciasAhora_();

    QTimer temporizadorSubida_{this};
    bool aplicandoRemotas_ = false;
};

} // namespace nuvra
