#pragma once

#include "marco/controlador.h"
#include "marco/texto_editable.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace nuvra {

class AppSettingsService;

// La línea de factura con el texto de un kit agregado: sin repetirlo si ya lo trae.
QString concatenarLineaFactura(const QString& actual, const QString& textoKit);

// Una línea azul que se guarda: recortada y en mayúsculas, no vacía y que no es el texto
// de muestra de un campo sin tocar ("Linea azul 3"). nullopt si no vale.
std::optional<QString> lineaAzulValida(const QString& texto);

// El pie de la cotización mientras se edita un documento: línea de factura, línea de
// advertencia (roja), líneas azules, datos bancarios y nota libre. Lo llena con lo
// predeterminado de la empresa, lo relee de las notas de un documento guardado y lo
// escribe en el texto de notas tras la marca "__PIE_COT_V1__". Cada cambio llama a
// `alCambiar` en el acto (el editor guarda ahí su borrador).
class VentaPieCotizacionService : public Controlador {
    Q_OBJECT
public:
    // Toma los ajustes registrados.
    VentaPieCotizacionService();
    explicit VentaPieCotizacionService(AppSettingsService& ajustes, QObject* parent = nullptr);
    ~VentaPieCotizacionService() override;

    TextoEditable& pieFacturaController() { return *pieFactura_; }
    TextoEditable& pieAdvertenciaController() { return *pieAdvertencia_; }
    TextoEditable& notaLibreCotizacion() { return *notaLibre_; }

    // Un texto editable por línea azul, en orden; la lista se reemplaza entera.
    QProperty<QList<TextoEditable*>> lineasAzulesCtrls;
    // Los textos de las líneas azules, al paso de lineasAzulesCtrls.
    QProperty<QStringList> lineasAzulesTextos;
    QProperty<bool> incluirDatosBancarios{false};
    // "normal" o "fiscal".
    QProperty<QString> tipoCuentaBancaria{QStringLiteral("normal")};

    void configurar(std::function<void()> alCambiar);
    void aplicarPiePredeterminado(bool limpiarNotaLibre = true);
    void restaurarPiePredeterminado();
    void restaurarLineaFacturaPredeterminada();
    void restaurarLineaAdvertenciaPredeterminada();
    void limpiarLineaAdvertencia();
    void agregarLineaAzul();
    void actualizarLineaAzul(int indice, const QString& texto);
    void eliminarLineaAzul(int indice);
    void reemplazarLineasAzulesControllers(const QStringList& lineas);
    void seleccionarTipoCuentaBancaria(const QString& tipo);
    void seleccionarIncluirDatosBancarios(bool incluir);
    // Los textos crudos, vacíos incluidos.
    QStringList lineasAzulesParaBorrador();
    // Solo las líneas válidas, recortadas y en mayúsculas.
    QStringList obtenerLineasAzulesParaPersistir();
    QString construirNotasDocumento();
    // Las notas que devolvió el servidor guardaron las líneas azules que se mandaron.
    bool verificarPieGuardadoEnNotas(const QString& notasGuardadas, const QStringList& lineasEnviadas) const;
    // Pone en el pie lo que traen las notas de un documento. Sin pie guardado solo toma la
    // nota libre y devuelve false.
    bool aplicarNotasDocumentoEnPie(const QString& notas);
    // Los valores vacíos del borrador dejan lo que ya había.
    void aplicarDesdeBorrador(const QStringList& lineasAzules, const QString& advertencia,
                              const QString& factura);
    void anexarLineaFacturaDesdeKit(const QString& textoKit);

    void onClose() override;

private:
    void notificarCambio_();
    void sincronizarLineasAzulesTextosDesdeControllers_();
    TextoEditable* nuevaLineaAzul_(const QString& texto);
    void soltarLineasAzules_();

    AppSettingsService& ajustes_;
    TextoEditable* pieFactura_;
    TextoEditable* pieAdvertencia_;
    TextoEditable* notaLibre_;
    std::function<void()> alCambiar_;
};

} // namespace nuvra
