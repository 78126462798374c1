#pragma once

#include "marco/controlador.h"

#include <QPointer>
#include <QProperty>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class QScrollBar;
class QVariantAnimation;

namespace nuvra {

class AppConsoleService;

// "/consola-sistema": la consola de diagnóstico como terminal. Sigue a las entradas nuevas
// mientras `autoScroll` está encendido; copia, descarga y limpia el registro.
class ConsolaSistemaController : public Controlador {
    Q_OBJECT
public:
    ConsolaSistemaController();
    ~ConsolaSistemaController() override;

    void onClose() override;

    AppConsoleService& consola;
    QProperty<bool> autoScroll{true};
    QProperty<bool> descargandoTxt{false};

    // La barra del registro; sin barra (registro vacío o pantalla cerrada) nada se desplaza.
    void adjuntarBarra(QScrollBar* barra);
    bool adjunta() const { return !barra_.isNull(); }

    // Más de esta distancia al final apaga el seguimiento.
    static constexpr int margenSeguimientoPx = 80;

    void alternarAutoScroll();
    void desplazarAlFinal(bool reactivarAutoScroll = false);
    void desplazarAlInicio();
    void pausarAutoScrollParaSeleccion();
    void copiarConsolaCompleta();
    void limpiarConsola();
    QCoro::Task<> descargarConsolaTxt();

    // "nuvra_consola_" + fecha y hora locales + ".txt".
    static QString nombreArchivoConsola(const QDateTime& momento);

private:
    void detectarScrollManual_();
    void animarA_(int destino, int ms);

    QPointer<QScrollBar> barra_;
    QVariantAnimation* animacion_ = nullptr;
};

} // namespace nuvra
