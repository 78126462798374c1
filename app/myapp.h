#pragma once

#include "core/theme/proveedor_tema_sistema.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QMainWindow;
class QStackedWidget;
class QTranslator;
class QWidget;

namespace nuvra {

class AplicadorTema;
class Navegador;

// La aplicación raíz: título, temas, idioma, la pila de páginas de la ventana principal,
// la envoltura de cada página (franja de estado arriba, barra de navegación global
// abajo cuando aplica) y la reacción a cada cambio de ruta. No guarda estado propio:
// lee las preferencias cada vez que las necesita.
class Myapp : public QObject {
    Q_OBJECT
public:
    // Sin proveedor, el tema "system" sigue al del escritorio.
    explicit Myapp(QMainWindow& ventana, std::unique_ptr<ProveedorTemaSistema> proveedorTema = {});
    ~Myapp() override;

    static inline const QString rutaInicial = QStringLiteral("/arranque");

    // Crea la aplicación raíz sobre la ventana, abre la ruta inicial y la deja viva hasta
    // el final del proceso.
    static Myapp& ejecutar(QMainWindow& ventana, std::unique_ptr<ProveedorTemaSistema> proveedorTema = {});
    static Myapp* actual();

    // Pone una página en la pila, ya envuelta.
    QWidget* envolverPagina(QWidget* pagina);
    QStackedWidget* pilaPaginas() const { return pila_; }
    Navegador& navegador() const { return *navegador_; }

    // Llamado tras cada cambio de navegación con el nombre anterior y el actual.
    void alCambiarRuta(const QString& anterior, const QString& actual);

    AplicadorTema& aplicadorTema() const { return *aplicador_; }

    // Las dos piezas con que se envuelve cada página; las instalan la franja de estado
    // sin conexión y la barra de navegación global cuando existen.
    using FabricaFranja = std::function<QWidget*()>;
    using EnvolturaPagina = std::function<QWidget*(QWidget* pagina)>;
    static void ponerFabricaFranjaEstado(FabricaFranja f);
    static void ponerEnvolturaBarraNavegacion(EnvolturaPagina f);

private:
    // Como envolverPagina, con la columna ya puesta en `padre`.
    QWidget* envolverPaginaEn(QWidget* pagina, QWidget* padre);
    void configurarIdioma();
    void aplicarModoTema();
    void conectarNavegacion();

    QMainWindow& ventana_;
    QStackedWidget* pila_ = nullptr;
    Navegador* navegador_ = nullptr;
    std::unique_ptr<AplicadorTema> aplicador_;
    std::vector<std::unique_ptr<QTranslator>> traductores_;
};

} // namespace nuvra
