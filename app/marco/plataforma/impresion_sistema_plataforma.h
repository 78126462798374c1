#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <limits>
#include <memory>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Formato de página en puntos; el alto puede ser infinito (un rollo sin cortar).
struct FormatoPaginaImpresion {
    double ancho = 612;
    double alto = 792;
    double margenArriba = 0;
    double margenAbajo = 0;
    double margenIzquierda = 0;
    double margenDerecha = 0;

    static constexpr double altoIlimitado = std::numeric_limits<double>::infinity();
    bool operator==(const FormatoPaginaImpresion&) const = default;
};

// Una impresora del sistema: su identificador (la "URL" que se guarda), su nombre visible,
// si es la predeterminada y si está disponible.
struct ImpresoraSistema {
    QString url;
    QString nombre;
    bool predeterminada = false;
    bool disponible = true;
    bool operator==(const ImpresoraSistema&) const = default;
};

// Da el PDF que se imprime para el formato que de verdad usará la impresora.
using DisposicionImpresion = std::function<QCoro::Task<QByteArray>(FormatoPaginaImpresion)>;

// La impresión del sistema: la lista de impresoras, imprimir directo en una y el diálogo de
// impresión. El diálogo se abre y se espera, sin bloquear el ciclo de eventos.
class ImpresionSistemaPlataforma {
public:
    virtual ~ImpresionSistemaPlataforma() = default;

    [[nodiscard]] virtual QCoro::Task<QList<ImpresoraSistema>> impresoras() = 0;
    // true cuando la impresora aceptó el trabajo. Con `usarPapelDelDriver` se imprime en el
    // papel que tenga puesto el controlador; si no, en `formato`.
    [[nodiscard]] virtual QCoro::Task<bool> imprimirDirecto(ImpresoraSistema impresora, DisposicionImpresion disposicion,
                                              QString trabajo, FormatoPaginaImpresion formato,
                                              bool usarPapelDelDriver) = 0;
    // Abre el diálogo y vuelve cuando se cierra (imprima o no).
    [[nodiscard]] virtual QCoro::Task<> abrirDialogo(DisposicionImpresion disposicion, QString trabajo,
                                       FormatoPaginaImpresion formato, bool usarPapelDelDriver) = 0;

    static ImpresionSistemaPlataforma& actual();
    static void reemplazar(std::shared_ptr<ImpresionSistemaPlataforma> plataforma);
};

} // namespace nuvra
