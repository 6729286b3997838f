// Does nothing: reaching the end of main returns zero, success.
int main(){}
