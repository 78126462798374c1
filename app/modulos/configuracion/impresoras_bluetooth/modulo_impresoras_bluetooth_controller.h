#pragma once

#include "core/impresion/impresion_ticket_service.h"
#include "marco/controlador.h"
#include "marco/plataforma/impresion_sistema_plataforma.h"
#include "models/datos_etiqueta_articulo.h"
#include "modulos/etiquetas/etiquetas_impresion_service.h"

#include <QDateTime>
#include <QList>
#include <QProperty>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class AppSettingsService;
class ColaImpresionService;

// Un perfil del controlador de la impresora de tickets: su clave, su nombre y para qué es.
struct DriverPerfilOption {
    QString codigo;
    QString nombre;
    QString descripcion;

    static const QList<DriverPerfilOption>& todos();
};

// La red de la impresora tal como quedó guardada.
struct RedImpresoraGuardada {
    QString ip;
    int puerto = 9100;
};

// "/modulo-impresoras-bluetooth": a dónde salen los tickets, las hojas y las etiquetas, sus
// pruebas y la cola de impresión. Cada cambio se guarda en el acto en los ajustes.
class ModuloImpresorasBluetoothController : public Controlador {
    Q_OBJECT
public:
    ModuloImpresorasBluetoothController();
    ~ModuloImpresorasBluetoothController() override;

    void onInit() override;
    void onClose() override;

    AppSettingsService& ajustes;
    ImpresionTicketService impresion;
    QProperty<bool> escaneando{false};
    QProperty<bool> conectando{false};
    QProperty<bool> probandoRed{false};
    QProperty<bool> imprimiendoPrueba{false};
    QProperty<bool> probandoModelos{false};
    QProperty<QString> ipCtrl;
    QProperty<QString> puertoCtrl;
    QProperty<QString> seccion{QStringLiteral("tickets")};
    EtiquetasImpresionService etiquetas;
    QProperty<bool> imprimiendoPruebaEtiquetas{false};
    QProperty<bool> probandoRedEtiquetas{false};
    QProperty<QString> ipEtiquetasCtrl;
    QProperty<QString> puertoEtiquetasCtrl;
    QProperty<QString> anchoCtrl;
    QProperty<QString> altoCtrl;
    QProperty<QList<ImpresoraSistema>> impresorasSistema;
    QProperty<bool> buscandoImpresoras{false};
    QProperty<bool> probandoHoja{false};
    QProperty<bool> probandoCajon{false};

    // --- Lectura ---
    // El tipo guardado como lo trata el escritorio: "RED" o "SISTEMA".
    QString tipo() const;
    ConfigImpresoraEtiquetas configEtiquetas() const;
    static ColaImpresionService& cola();
    bool autocorte() const;
    const DriverPerfilOption& perfilActual() const;

    // --- Tickets ---
    QCoro::Task<> buscarImpresorasSistema(bool silencioso = false);
    std::optional<RedImpresoraGuardada> guardarRed();
    QCoro::Task<> probarConexionRed();
    void cambiarTipo(const QString& tipo);
    void elegirImpresoraTicket(const std::optional<ImpresoraSistema>& impresora);
    void elegirImpresoraHoja(const std::optional<ImpresoraSistema>& impresora);
    QCoro::Task<> imprimirPrueba();
    QCoro::Task<> imprimirPruebaHoja();
    void cambiarAbrirCajon(bool valor);
    QCoro::Task<> probarCajon();
    // La hoja carta de prueba: título, destino y fecha, con márgenes de 72 puntos.
    static QCoro::Task<QByteArray> pdfPruebaHoja(QString nombreImpresora, QDateTime momento);

    // --- Bluetooth: solo en el teléfono ---
    void escanearImpresoras();
    void conectarYGuardar();
    void desconectarImpresora();
    void limpiarImpresoraGuardada();

    // --- Papel y driver ---
    void cambiarAnchoMm(int mm);
    void cambiarTicketNegritas(bool valor);
    void cambiarIntensidad(int nivel);
    void cambiarEngrosar(bool valor);
    void cambiarWindowsDirecto(bool valor);
    void cambiarAutocorte(bool valor);
    void seleccionarPerfilDriver(const QString& codigo);
    void cambiarAutoConectar(bool valor);
    void cambiarCabezaFamilia(const QString& familia);
    void cambiarCabezaDensidad(int densidad);
    void cambiarCabezaVelocidad(int velocidad);
    void moverMargen(bool izquierdo, double pasoMm);
    QCoro::Task<> imprimirPruebaModelos();

    // --- Etiquetas ---
    // Cada cambio guarda una configuración entera: la vigente con lo que cambió.
    void guardarConfigEtiquetas(const ConfigImpresoraEtiquetas& config);
    void cambiarTipoEtiquetas(const QString& tipo);
    void elegirImpresoraEtiqueta(const std::optional<ImpresoraSistema>& impresora);
    std::optional<RedImpresoraGuardada> guardarRedEtiquetas();
    QCoro::Task<> probarConexionRedEtiquetas();
    // Un tamaño predefinido por su clave; cualquier otra es "personalizado" con las medidas
    // de ahora. Los campos de medidas se vuelven a llenar.
    void cambiarTamanoEtiqueta(const QString& clave);
    // Lee ancho y alto (la coma vale como punto decimal); fuera de rango no guarda y avisa.
    bool guardarTamanoPersonalizado();
    void usarParaEtiquetas();
    QCoro::Task<> imprimirPruebaEtiquetas();

private:
    void cargarControlesEtiquetas_();
    std::optional<RedImpresoraGuardada> leerRed_(const QString& ip, QProperty<QString>& puerto, const QString& titulo,
                                                 const QString& ejemplo);
    QCoro::Task<> probarConexion_(RedImpresoraGuardada red, QProperty<bool>& bandera, QString titulo,
                                  QString depuracion);
};

} // namespace nuvra
