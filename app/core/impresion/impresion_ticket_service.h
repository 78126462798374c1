#pragma once

#include "core/impresion/escpos_raster.h"
#include "marco/plataforma/impresion_sistema_plataforma.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class AppSettingsService;
class CanalImpresion;
class ColaImpresionService;

// Los ajustes de la impresora de tickets que pesan en el trabajo ESC/POS, leídos de una vez
// al empezar: cambiarlos a medio ticket no lo mezcla.
struct AjustesRasterTicket {
    double margenIzqMm = 0;
    double margenDerMm = 0;
    int intensidad = 1;
    bool engrosar = false;
    QString cabezaFamilia = QStringLiteral("GENERAL");
    int cabezaDensidad = 1;
    int cabezaVelocidad = 0;
    std::optional<bool> autocorte;
    QString tipo = QStringLiteral("SISTEMA");

    static AjustesRasterTicket desde(const AppSettingsService& ajustes);
};

// Las franjas de todas las páginas del PDF: cada página se rasteriza D − 1 puntos de ancho
// (D, lo que queda del papel sin márgenes) y se le suma el margen izquierdo en blanco.
QCoro::Task<BloquesImpresion> franjasRasterTicket(QByteArray pdf, int anchoPapelMm,
                                                  AjustesRasterTicket ajustes);
// El trabajo completo: ESC @, los comandos del cabezal, las franjas y el avance con o sin
// corte.
QCoro::Task<BloquesImpresion> bloquesRasterTicket(QByteArray pdf, int anchoPapelMm,
                                                  AjustesRasterTicket ajustes);

// Los PDF de las pruebas de la pantalla de impresoras: el ticket con el destino, el papel y
// la regla de caracteres, y la tira de una familia de cabezal.
QCoro::Task<QByteArray> pdfPrueba(int anchoMm, QString destino, QString perfilDriver);
QCoro::Task<QByteArray> pdfTiraModelo(int anchoMm, QString titulo);

// El formato de rollo de ese papel para la impresión del sistema: su ancho, sin alto ni
// márgenes.
FormatoPaginaImpresion formatoPaginaRolloTicket(int anchoMm);

// La impresión de tickets, de hojas carta y del cajón. No guarda nada de una llamada a
// otra: lee los ajustes en cada una, así que cada quien crea la suya.
class ImpresionTicketService {
public:
    // Sin ajustes, los busca en el registro en cada trabajo.
    explicit ImpresionTicketService(AppSettingsService* ajustes = nullptr)
        : ajustes_(ajustes) {}

    QString tipo() const;
    // 80 solo si el ajuste dice 80; cualquier otro papel es de 58.
    int anchoMm() const;
    bool autocorte() const;
    QString descripcionDestino() const;

    // Vuelve en cuanto el trabajo queda en la cola (o cuando termina la impresión del
    // sistema). Un host mal escrito o un PDF que no se rasteriza fallan aquí.
    QCoro::Task<> imprimirPdfTicket(QByteArray pdf, QString titulo) const;
    QCoro::Task<> imprimirPdfHoja(QByteArray pdf, QString titulo) const;
    QCoro::Task<> abrirCajon(bool forzar = false) const;
    // Tras un cobro en efectivo: un fallo queda en el aviso "Cajón" y no sigue.
    QCoro::Task<> abrirCajonTrasCobro() const;

    QCoro::Task<> imprimirPrueba() const;
    QCoro::Task<> imprimirPruebaModelos() const;

    QCoro::Task<BloquesImpresion> franjasRaster(QByteArray pdf, int anchoPapelMm) const;
    QCoro::Task<BloquesImpresion> bloquesRaster(QByteArray pdf, int anchoPapelMm) const;

    static constexpr const char* mensajeIpInvalida = "Configura la IP de la impresora en Impresoras.";

    // La cola compartida con el aviso de fallos puesto (si nadie lo puso antes). La usan
    // también las etiquetas, para que un fallo se avise igual venga de donde venga.
    static ColaImpresionService& colaConAvisoDeFallos() { return cola_(); }

private:
    const AppSettingsService& ajustes() const;
    AjustesRasterTicket ajustesActuales_() const;
    QByteArray cabeza_() const;
    bool windowsDirecto_() const;
    QString nombreTicket_() const;
    QString hostRed_() const;

    static ColaImpresionService& cola_();
    void encolar_(QString titulo, BloquesImpresion bloques, std::unique_ptr<CanalImpresion> canal) const;
    QCoro::Task<> imprimirTicketSistema_(QByteArray pdf, QString titulo, int papelMm,
                                         std::optional<QByteArray> cabeza = std::nullopt) const;
    QCoro::Task<> cortarEnWindows_() const;
    QCoro::Task<> cabezaEnWindows_(QByteArray comandos) const;

    AppSettingsService* ajustes_ = nullptr;
};

} // namespace nuvra
