#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QValidator;

namespace nuvra {

// Lo más que toma un campo de una línea: lo que se busca o se guarda como clave nunca
// necesita más, y un megabyte pegado no congela la ventana ni llega a las preferencias.
inline constexpr int kLargoMaximoUnaLinea = 500;

// Un texto para una sola línea: los caracteres de control (saltos de línea, tabuladores, NUL…)
// pasan a ser espacios y se corta en `largo` caracteres. Lee solo lo que necesita.
QString textoDeUnaLinea(const QString& texto, int largo = kLargoMaximoUnaLinea);

// La regla de todo campo de una línea (QLineEdit) de la aplicación, también los que una
// pantalla crea a mano: toma a lo más kLargoMaximoUnaLinea caracteres (o menos, si el campo
// ya tiene un máximo menor), también al pegar, y lo tecleado o pegado pierde sus caracteres
// de control si el campo no tiene un filtro propio. Se aplica al preparar cada campo antes
// de mostrarse; se instala una vez, al arrancar.
void acotarUnaLinea(QLineEdit* linea);
// La propiedad de un campo que conserva sus caracteres de control tal como llegan (la
// captura de un lector de códigos, cuyos renglones y tabuladores dicen algo); el largo
// máximo sí lo toma.
inline constexpr char kPropiedadTextoCrudo[] = "textoCrudo";
void instalarLineasAcotadas();

// El campo de texto estándar: contorno redondeado que toma el color primario con el foco y
// el de error cuando hay error, etiqueta siempre arriba del campo, pista dentro y texto de
// ayuda debajo. Es de una línea (QLineEdit) o de varias (QPlainTextEdit) según sus
// líneas mínimas y máximas.
class AppTextfieldRedondeado : public QWidget {
    Q_OBJECT
public:
    enum class Mayusculas { ninguna, palabras, oraciones, todas };

    struct Opciones {
        // objectName del editor; la etiqueta y la ayuda lo llevan con «Etiqueta» y «Ayuda».
        QString nombre;
        QString pista;
        std::optional<QString> etiqueta;
        bool autofocus = false;
        std::optional<Qt::InputMethodHints> teclado;
        // Filtro de captura (solo en una línea); pasa a ser del campo.
        QValidator* filtro = nullptr;
        bool soloLectura = false;
        std::function<void()> alTocar;
        std::function<void(const QString&)> alCambiar;
        std::function<void(const QString&)> alEnviar;
        std::optional<int> lineasMinimas;
        std::optional<int> lineasMaximas = 1;
        bool oculto = false;
        QString iconoInicio;
        // Control al final del campo (un botón de limpiar, un ojo); pasa a ser del campo.
        QWidget* controlFinal = nullptr;
        QString ayuda;
        bool autocorregir = true;
        Mayusculas mayusculas = Mayusculas::ninguna;
        std::optional<int> largoMaximo;
        // Conserva los caracteres de control de lo que llega (kPropiedadTextoCrudo).
        bool textoCrudo = false;
        bool compacto = false;
        bool expandible = false;
    };

    struct Lineas {
        bool multilinea = false;
        std::optional<int> minimo;
        std::optional<int> maximo; // sin valor: crece sin límite
    };
    static Lineas lineasPara(bool expandible, std::optional<int> minimo, std::optional<int> maximo);

    // La pista que se muestra dentro del campo: vacía si repite la etiqueta.
    static QString pistaVisible(const std::optional<QString>& etiqueta, const QString& pista);

    explicit AppTextfieldRedondeado(const Opciones& opciones, QWidget* parent = nullptr);

    QString texto() const;
    void setTexto(const QString& texto);
    void setEtiqueta(const QString& etiqueta);
    // Un texto de error no vacío pone el contorno en rojo y se muestra en lugar de la ayuda.
    void setError(const QString& error);
    bool enError() const { return !error_.isEmpty(); }

    bool multilinea() const { return lineas_.multilinea; }
    const Lineas& lineas() const { return lineas_; }
    // El editor: uno de los dos, según multilinea().
    QLineEdit* lineaEdicion() const { return linea_; }
    QPlainTextEdit* areaEdicion() const { return area_; }
    QWidget* editor() const;
    QLabel* etiquetaFlotante() const { return etiqueta_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void construirLinea();
    void construirArea();
    void ajustarAltoArea();
    void pintarEstado();

    Opciones op_;
    Lineas lineas_;
    QString error_;
    QLabel* etiqueta_ = nullptr;
    QLabel* ayuda_ = nullptr;
    QLineEdit* linea_ = nullptr;
    QPlainTextEdit* area_ = nullptr;
};

} // namespace nuvra
